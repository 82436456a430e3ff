/*
 * Builds the settlement receipt as plain text from ReceiptFields: a centred title, the fixed
 * amount lines, then the optional per-method takings and cash-count blocks, and finally the
 * remark. Every amount line goes through amountLine, which pads by GBK byte count, and each line
 * is ended with CRLF.
 */
#include "receipt.h"

#include "store/moneytext.h"
#include "store/words.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

QString amountLine(const QString& label, const QString& value)
{
    // Width is measured in GBK bytes, where a Chinese character counts 2. For example, "当班网费：" is
    // 10 bytes and "12.50" is 5, which leaves 17 spaces. A negative count is clamped to 0, so an
    // overlong line grows instead of being cut.
    const int spaces = kReceiptWidth - (gbkLength(label) + gbkLength(value));
    return label + QString(std::max(0, spaces), u' ') + value;
}

QString endText(const QDateTime& end)
{
    // The parts are not zero-padded, so 09:05:03 prints as 9：5：3, with full-width colons.
    const QDate d = end.date();
    const QTime t = end.time();
    return u"%1-%2-%3 %4：%5：%6"_s.arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

} // namespace

QString settlementReceipt(const ReceiptFields& f)
{
    const QString title = f.shopName + u"交班情况"_s;
    // Integer halving means that an odd leftover byte ends up on the right of the title.
    const int indent = std::max(0, (kReceiptWidth - gbkLength(title)) / 2);
    QStringList lines = {
        QString(indent, u' ') + title,
        QString(kReceiptWidth, u'='),
        u"交班员工："_s + f.user,
        u"交班时间："_s + endText(f.end),
        QString(kReceiptWidth, u'-'),
        amountLine(u"当班网费："_s, f.fees),
        amountLine(u"当班点卡："_s, f.cards),
        amountLine(u"当班商品："_s, f.goods),
        amountLine(u"  其它  ："_s, f.other),
        QString(kReceiptWidth / 2, u'━'),
        amountLine(u"合计总额："_s, f.total),
    };
    if (!f.takings.isEmpty()) {
        lines << QString(kReceiptWidth, u'-');
        for (const MethodTakings& t : f.takings)
            lines << amountLine(u"商品"_s + t.method + u"："_s, fenText(t.amount));
    }
    if (f.cash) {
        lines << QString(kReceiptWidth, u'-');
        lines << amountLine(u"应有现金："_s, fenText(f.cash->expected));
        lines << amountLine(u"实点现金："_s, fenText(f.cash->counted));
        // A plus sign is added only when the difference is above zero; zero gets no sign.
        lines << amountLine(u"差    额："_s,
                            (f.cash->difference > 0 ? u"+"_s : QString()) + fenText(f.cash->difference));
        lines << amountLine(u"留存备用金："_s, fenText(f.cash->floatOut));
    }
    // A blank line and the label come first, then the remark on its own line, which is printed
    // even when the remark is empty.
    lines << QString() << u"备注："_s << f.remark;
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    return text;
}

} // namespace tavrin
