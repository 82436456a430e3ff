/*
 * Checks and stores the article catalogue: adding, editing and deleting articles, each in one
 * database transaction together with a journal entry. It also builds the rows of the management
 * list and gives the message for each CatalogueResult. The windows build an ArticleForm from their
 * boxes, call addArticle or editArticle, and show addMessage or editMessage for the result.
 */
#include "catalogue.h"

#include "barcodes.h"
#include "stockin.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {
// deletionAllowed treats stock above this as stock still held.
constexpr double kTolerance = 0.0000001;

// The checks that adding and editing share, after the emptiness checks.
CatalogueResult checkNumbers(const ArticleForm& form)
{
    // The price only needs a number at its start, per leadingNumber, while the warning must pass
    // typedNumber; the price is checked first.
    if (!leadingNumber(form.price))
        return CatalogueResult::PriceNotANumber;
    if (!typedNumber(form.warning))
        return CatalogueResult::WarningNotANumber;
    return CatalogueResult::Done;
}

qint64 threshold(const ArticleForm& form)
{
    // The warning text is trimmed before it is read, and the number is made whole by wholeNumber.
    return wholeNumber(readNumber(form.warning.trimmed()));
}

// What the journal keeps of an article's details: price, warning and 规格 (the pack size).
QString journalDetails(const QString& price, const QString& warning, const QString& spec)
{
    // For price 3.50, warning 5 and spec 10 this gives 售价 3.50 警告 5 规格 10.
    return u"售价 "_s + price + u" 警告 "_s + warning + u" 规格 "_s + spec;
}

} // namespace

QList<QStringList> catalogueRows(const QList<Article>& articles)
{
    QList<QStringList> rows;
    rows.reserve(articles.size());
    // Rows come out in the reverse of the given order; the stock column is warehouse plus bar as a
    // whole number, and the price has two decimals.
    for (auto it = articles.crbegin(); it != articles.crend(); ++it) {
        const Article& a = *it;
        rows.append({QString::number(a.id), a.type, a.name, fixedText(readNumber(a.price), 2),
                     QString::number(wholeNumber(readNumber(a.warehouse) + readNumber(a.bar))), a.spec, a.warning,
                     a.remark});
    }
    return rows;
}

QString priceBoxText(const QString& typed)
{
    const auto price = leadingNumber(typed);
    // Text without a leading number is returned unchanged, so the box still shows what was typed.
    return price ? fixedText(*price, 2) : typed;
}

CatalogueResult addArticle(ShopDatabase& db, const ArticleForm& form, const QStringList& codes, QString* codeRefusal)
{
    // The emptiness checks run in the order type, name, price, warning, and only the first failure
    // is reported.
    if (form.type.isEmpty())
        return CatalogueResult::TypeEmpty;
    if (form.name.isEmpty())
        return CatalogueResult::NameEmpty;
    if (form.price.isEmpty())
        return CatalogueResult::PriceEmpty;
    if (form.warning.isEmpty())
        return CatalogueResult::WarningEmpty;
    if (const CatalogueResult numbers = checkNumbers(form); numbers != CatalogueResult::Done)
        return numbers;
    auto tx = db.transaction();
    // The check for an existing article with the same type and name runs inside the transaction,
    // before the insert.
    if (db.articleByTypeAndName(form.type, form.name))
        return CatalogueResult::Duplicate;
    const qint64 id =
        db.insertArticle({form.type, form.name, priceBoxText(form.price), threshold(form), form.spec, form.order});
    // insertArticle returns 0 when it fails.
    if (id == 0)
        return CatalogueResult::Failed;
    QStringList distinct = codes;
    // A code listed twice is checked and stored once.
    distinct.removeDuplicates();
    for (const QString& code : std::as_const(distinct)) {
        // Each code is checked inside the same transaction, so a code another article took
        // meanwhile is refused; the refusal returns before the commit, together with the new
        // article.
        if (const auto refused = barcodeRefusal(db, code)) {
            if (codeRefusal)
                *codeRefusal = *refused;
            return CatalogueResult::CodeRefused;
        }
        if (!db.addBarcode(code, id))
            return CatalogueResult::Failed;
    }
    if (!db.journal(journalkind::articleAdded, form.type + u" "_s + form.name, {},
                    journalDetails(priceBoxText(form.price), QString::number(threshold(form)), form.spec)))
        return CatalogueResult::Failed;
    return tx.commit() ? CatalogueResult::Done : CatalogueResult::Failed;
}

QString addMessage(CatalogueResult result)
{
    switch (result) {
    case CatalogueResult::TypeEmpty:
        return u"类型不能为空！"_s;
    case CatalogueResult::NameEmpty:
        return u"商品名称不能为空！"_s;
    case CatalogueResult::PriceEmpty:
    case CatalogueResult::PriceNotANumber:
        return u"请预设出售商品的单价！"_s;
    case CatalogueResult::WarningEmpty:
        return u"请输入单件库存最低警告数量！"_s;
    case CatalogueResult::WarningNotANumber:
        return u"库存警告数量必须是数字，请重新输入！"_s;
    case CatalogueResult::Duplicate:
        return u"此商品名已存在,请重新输入！"_s;
    case CatalogueResult::Failed:
        return u"添加失败."_s;
    case CatalogueResult::Done:
    case CatalogueResult::CodeRefused: // the refusal itself is the message
        break;
    }
    return {};
}

CatalogueResult editArticle(ShopDatabase& db, qint64 id, const ArticleForm& form)
{
    if (form.price.isEmpty())
        return CatalogueResult::PriceEmpty;
    if (form.warning.isEmpty())
        return CatalogueResult::WarningEmpty;
    if (const CatalogueResult numbers = checkNumbers(form); numbers != CatalogueResult::Done)
        return numbers;
    // The old details for the journal, read inside the booking.
    auto tx = db.transaction();
    // A missing or unreadable article fails the edit before anything is written.
    const auto before = db.article(id);
    if (!before)
        return CatalogueResult::Failed;
    // checkNumbers has already found a leading number, so the optional holds a value here.
    const QString price = numberText(*leadingNumber(form.price));
    // The journal entry is written only when the update succeeded, and both are committed
    // together.
    const bool ok = db.updateArticleDetails(id, price, threshold(form), form.spec, form.order) &&
                    db.journal(journalkind::articleEdited, before->type + u" "_s + before->name,
                               journalDetails(before->price, before->warning, before->spec),
                               journalDetails(price, QString::number(threshold(form)), form.spec));
    return ok && tx.commit() ? CatalogueResult::Done : CatalogueResult::Failed;
}

QString editMessage(CatalogueResult result)
{
    switch (result) {
    case CatalogueResult::PriceEmpty:
    case CatalogueResult::PriceNotANumber:
        return u"请输入预售商品的单价！"_s;
    case CatalogueResult::WarningEmpty:
        return u"请输入商品最低警告数量！"_s;
    case CatalogueResult::Failed:
        return u"修改失败！"_s;
    case CatalogueResult::Done:
        return u"修改成功！"_s;
    default:
        // Other results, such as WarningNotANumber, fall back to the add window's texts.
        return addMessage(result);
    }
}

QString withPackSize(const QString& spec, const QString& size)
{
    // For spec 10 and size 6 the result is 10\6.
    return spec + u"\\"_s + size;
}

bool deletionAllowed(const QString& warehouse, const QString& bar)
{
    // Stock is warehouse plus bar as a whole number; deletion is allowed when that is not above
    // kTolerance, so zero or negative stock passes and a stock of 3 is refused.
    return !(static_cast<double>(wholeNumber(readNumber(warehouse) + readNumber(bar))) > kTolerance);
}

Deletion deleteArticle(ShopDatabase& db, qint64 id)
{
    auto tx = db.transaction();
    const auto article = db.article(id);
    // When the article cannot be read, the stock check and the journal entry are skipped and only
    // the deletion runs.
    if (article && !deletionAllowed(article->warehouse, article->bar))
        return Deletion::HasStock;
    if (!db.deleteArticle(id))
        return Deletion::Failed;
    if (article && !db.journal(journalkind::articleDeleted, article->type + u" "_s + article->name,
                               journalDetails(article->price, article->warning, article->spec)))
        return Deletion::Failed;
    return tx.commit() ? Deletion::Deleted : Deletion::Failed;
}

} // namespace tavrin
