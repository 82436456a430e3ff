#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin {

class ShopDatabase;
struct Article;

// Columns of the management list "超级列表框2".
namespace catalogue {
constexpr int id = 0;
constexpr int type = 1;
constexpr int name = 2;
constexpr int price = 3;      // 预设售价, two decimals
constexpr int totalStock = 4; // 库存 + 吧台, whole
constexpr int spec = 5;
constexpr int warning = 6;
constexpr int order = 7; // 备注, headed "自设排序"
} // namespace catalogue

// The rows of the management list, in the reverse of the order of the articles.
QList<QStringList> catalogueRows(const QList<Article>& articles);

// The price box after it loses the focus: its leading number with two decimals ("3" and "3元"
// give "3.00", "3。5" gives "3.50"); a text without a leading number stays as typed, for the save
// to refuse.
QString priceBoxText(const QString& typed);

// What the add-article and edit-article windows fill in.
struct ArticleForm {
    QString type;
    QString name;
    QString price;
    QString warning;
    QString spec;
    QString order; // 备注
};

enum class CatalogueResult {
    Done,
    TypeEmpty,       // "类型不能为空！"
    NameEmpty,       // "商品名称不能为空！"
    PriceEmpty,      // add: "请预设出售商品的单价！", edit: "请输入预售商品的单价！"
    WarningEmpty,    // add: "请输入单件库存最低警告数量！", edit: "请输入商品最低警告数量！"
    PriceNotANumber, // the price has no leading number: the message of an empty price
    WarningNotANumber, // the threshold is not a number
    Duplicate,         // "此商品名已存在,请重新输入！"
    Failed,            // add: "添加失败.", edit: "修改失败！"
    CodeRefused,       // add: a barcode cannot go to the new article (the refusal names why)
};

// Adds an article after the checks, in their order. Type and name pair up only with exactly the
// same texts. The price is read by its leading number and stored with two decimals. The check for
// a twin and the insert are one transaction, and the article's barcodes go into it too: a code
// that cannot go to it (a wrong code, one another article carries) keeps the whole article out,
// CodeRefused, and *codeRefusal says why, naming that article.
CatalogueResult addArticle(ShopDatabase& db, const ArticleForm& form, const QStringList& codes = {},
                           QString* codeRefusal = nullptr);
QString addMessage(CatalogueResult result);

// Changes an article's selling data (type and name stay); the price is read by its leading number.
// An article deleted meanwhile is not changed: Failed.
CatalogueResult editArticle(ShopDatabase& db, qint64 id, const ArticleForm& form);
QString editMessage(CatalogueResult result);

// The 规格 text after "添加规格": the old text, a backslash and the size.
QString withPackSize(const QString& spec, const QString& size);

enum class Deletion {
    Deleted,
    HasStock, // "此商品尚有库存，不能删除！"
    Failed,
};
// Whether an article may go: only a total stock (warehouse and bar, whole) above 0 keeps it.
bool deletionAllowed(const QString& warehouse, const QString& bar);
// Deletes the article unless its stock, read now, forbids it (an article already gone counts as
// deleted). Its detail and history rows stay.
Deletion deleteArticle(ShopDatabase& db, qint64 id);

} // namespace tavrin
