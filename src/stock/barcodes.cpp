/*
 * Decides whether a text can be a barcode and checks codes against the articles in the database.
 * barcodeProblem looks only at the text. barcodeRefusal adds the database lookup for codes meant
 * for a new article. attachBarcode does the lookup and the insert for an existing article in one
 * transaction.
 */
#include "barcodes.h"

#include "store/shopdatabase.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// The GS1 check: the digits before the check digit, weighted 3 and 1 alternately from the right.
bool checkDigitFits(const QString& digits)
{
    // Example EAN-8 96385074: weights 3,1,3,1,3,1,3 on 9 6 3 8 5 0 7 give 86, and (10 - 6) % 10 =
    // 4 matches the last digit; the outer % 10 turns a sum ending in 0 into check digit 0.
    int sum = 0;
    const qsizetype last = digits.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        const int digit = digits[i].digitValue();
        sum += ((last - i) % 2 == 1) ? digit * 3 : digit;
    }
    return (10 - sum % 10) % 10 == digits[last].digitValue();
}

bool allDigits(const QString& code)
{
    // Only the ASCII digits 0 to 9 count, not digits of other scripts.
    for (const QChar c : code)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The refusal of a code that article owner carries.
QString takenBy(ShopDatabase& db, const QString& code, qint64 owner)
{
    const auto other = db.article(owner);
    const QString name =
        other ? QString(other->type + u" "_s + other->name) : QString(u"ID "_s + QString::number(owner));
    return u"条码 "_s + code + u" 已属于商品 "_s + name;
}

} // namespace

QString barcodeText(const QString& typed)
{
    return typed.trimmed();
}

std::optional<QString> barcodeProblem(const QString& code)
{
    if (code.isEmpty())
        return u"请输入条码"_s;
    if (code.size() > 32)
        return u"条码不能超过 32 个字符"_s;
    for (const QChar c : code)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return u"条码只能由英文字母、数字和符号组成"_s;
    // Other all-digit lengths, such as 10 digits, get no check-digit test.
    if (allDigits(code) && (code.size() == 13 || code.size() == 8 || code.size() == 12) && !checkDigitFits(code)) {
        const QString kind = code.size() == 13 ? u"EAN-13"_s : code.size() == 8 ? u"EAN-8"_s : u"UPC-A"_s;
        return kind + u" 条码 "_s + code + u" 的校验位不对，请重新扫描"_s;
    }
    return std::nullopt;
}

std::optional<QString> barcodeRefusal(ShopDatabase& db, const QString& code)
{
    if (const auto problem = barcodeProblem(code))
        return problem;
    // No value on a failed read, 0 when no article carries the code, otherwise the id of the
    // article that does.
    const std::optional<qint64> owner = db.articleOfBarcode(code);
    if (!owner)
        return u"读取条码失败"_s;
    if (*owner != 0)
        return takenBy(db, code, *owner);
    return std::nullopt;
}

std::optional<QString> attachBarcode(ShopDatabase& db, const QString& code, qint64 articleId)
{
    if (const auto problem = barcodeProblem(code))
        return problem;
    // The owner is read inside the transaction so the check and the insert are booked together;
    // each early return leaves without committing.
    auto tx = db.transaction();
    const std::optional<qint64> owner = db.articleOfBarcode(code);
    if (!owner)
        return u"读取条码失败"_s;
    if (*owner == articleId)
        return std::nullopt;
    if (*owner != 0)
        return takenBy(db, code, *owner);
    if (!db.addBarcode(code, articleId) || !tx.commit())
        return u"保存条码失败"_s;
    return std::nullopt;
}

} // namespace tavrin
