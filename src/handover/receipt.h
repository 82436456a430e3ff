#pragma once

#include "cashcount.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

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
    QList<MethodTakings> takings{};    // the goods takings per 收款方式; no lines when empty
    std::optional<CashFigures> cash{}; // the cash count, when the drawer was counted
};

// Width of a receipt line in bytes of the printer's code page.
constexpr int kReceiptWidth = 32;

// The settlement receipt: lines of 32 bytes (a Chinese character counts 2), each ended by "\r\n".
// Amounts are right-aligned to byte 32; an amount too long for the line makes the line longer.
// Below the total come the goods takings per 收款方式 and, when counted, 应有现金, 实点现金, 差额
// and 留存备用金.
QString settlementReceipt(const ReceiptFields& fields);

} // namespace tavrin
