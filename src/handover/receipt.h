#pragma once

#include <QDateTime>
#include <QString>

namespace tavrin {

// What the settlement receipt shows, as the handover window holds it.
struct ReceiptFields {
    QString shopName;
    QString user;
    QDateTime end;
    QString fees;
    QString cards;
    QString goods;
    QString other;
    QString total;
    QString remark;
};

// Width of a receipt line in bytes of the printer's code page.
constexpr int kReceiptWidth = 32;

// The settlement receipt: lines of 32 bytes (a Chinese character counts 2), each ended by "\r\n".
// Amounts are right-aligned to byte 32; an amount too long for the line makes the line longer.
QString settlementReceipt(const ReceiptFields& fields);

} // namespace tavrin
