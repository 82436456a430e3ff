/*
 * Reads and changes the barcodes of articles in 商品条码, where each row holds a code and the ID of
 * its article. Queries run through eachRow and return nullopt when the read fails, so an empty
 * result still means the read succeeded. Writes go through exec, except deleteBarcode, which uses
 * updateByKey.
 */
#include "shopdatabase.h"
#include "storeinternal.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace storeinternal;

// ---------------------------------------------------------------- 商品条码

std::optional<QStringList> ShopDatabase::barcodesOf(qint64 articleId)
{
    QStringList codes;
    // nullopt is a failed read; an article without codes gives an empty list.
    if (!eachRow(u"barcodesOf", u"SELECT 条码 FROM 商品条码 WHERE 商品ID=? ORDER BY 条码"_s, {articleId},
                 [&codes](const QSqlQuery& q) { codes << text(q.value(0)); }))
        return std::nullopt;
    return codes;
}

std::optional<qint64> ShopDatabase::articleOfBarcode(const QString& code)
{
    // With no matching row, id stays 0, so 0 means an unknown code and nullopt a failed read. If
    // several rows matched, the last one read would win.
    qint64 id = 0;
    if (!eachRow(u"articleOfBarcode", u"SELECT 商品ID FROM 商品条码 WHERE 条码=?"_s, {code},
                 [&id](const QSqlQuery& q) { id = whole(q.value(0)); }))
        return std::nullopt;
    return id;
}

bool ShopDatabase::addBarcode(const QString& code, qint64 articleId)
{
    return exec(u"addBarcode", u"INSERT INTO 商品条码 (条码,商品ID) VALUES (?,?)"_s, {code, articleId});
}

bool ShopDatabase::deleteBarcode(const QString& code)
{
    // A DELETE by key that finds no row fails like an UPDATE by key.
    return updateByKey(u"deleteBarcode", u"DELETE FROM 商品条码 WHERE 条码=?"_s, {code});
}

bool ShopDatabase::deleteBarcodesOf(qint64 articleId)
{
    // Unlike deleteBarcode, finding no row here is not a failure, since an article may have no
    // codes.
    return exec(u"deleteBarcodesOf", u"DELETE FROM 商品条码 WHERE 商品ID=?"_s, {articleId});
}

bool ShopDatabase::deleteAllBarcodes()
{
    return exec(u"deleteAllBarcodes", u"DELETE FROM 商品条码"_s);
}

std::optional<QList<std::pair<QString, qint64>>> ShopDatabase::barcodesOfNoArticle()
{
    // A shop file made before the table was added and opened only for reading has no codes.
    bool present = false;
    // Looks for the barcode table by name among the names from dialect::tableList. Without the
    // table the result is an empty list, not a failure.
    if (!eachRow(u"barcodeTable", dialect::tableList(m_engine), {},
                 [&present](const QSqlQuery& q) { present = present || q.value(0).toString() == u"商品条码"_s; }))
        return std::nullopt;
    QList<std::pair<QString, qint64>> rows;
    if (!present)
        return rows;
    // Lists the codes whose article ID has no row in 销售主表, ordered by code.
    if (!eachRow(u"barcodesOfNoArticle",
                 u"SELECT 条码, 商品ID FROM 商品条码 WHERE NOT EXISTS "
                 u"(SELECT 1 FROM 销售主表 WHERE 销售主表.ID = 商品条码.商品ID) ORDER BY 条码"_s,
                 {}, [&rows](const QSqlQuery& q) {
                     rows.append({text(q.value(0)), whole(q.value(1))});
                 }))
        return std::nullopt;
    return rows;
}

} // namespace tavrin
