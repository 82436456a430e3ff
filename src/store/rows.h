#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tavrin {

// Rows of the shop database. Stored values are handed out as the store's text of them (numbers
// as plain number text, date-times as 2024-03-07 09:05:03); readers convert where they compute.

// One article of 销售主表.
struct Article {
    qint64 id = 0;
    QString type;          // 类型
    QString name;          // 商品名称
    QString price;         // 预设售价
    QString warning;       // 警告
    QString spec;          // 规格
    QString remark;        // 备注 (also the custom order number)
    QString warehouse;     // 库存
    QString bar;           // 吧台
    QString sold;          // 销售数量 (shift counter)
    QString purchased;     // 进货 (shift counter)
    QString added;         // 加货 (shift counter)
    QString purchasePrice; // 入货单价
};

// The fields a new or edited article is given; the rest take their defaults.
struct ArticleDetails {
    QString type;
    QString name;
    QString price;
    qint64 warning = 0;
    QString spec;
    QString remark;
};

// One line of 销售明细表.
struct SaleLine {
    QDateTime time;   // 时间 (when writing)
    QString timeText; // 时间 as stored (when reading)
    QString type;
    QString name;
    qint64 quantity = 0; // 数量, negative for a return
    QString price;       // 单价
    QString total;       // 总价
    QString user;        // 经手
};

// One line of 入货详细表.
struct PurchaseLine {
    QDateTime time;
    QString timeText;
    QString type;
    QString name;
    QString unitPrice; // 单价
    qint64 quantity = 0;
    QString total;    // 总价
    QString user;     // 经手
    QString location; // 位置: "仓库" or "吧台"
};

// One line of 加货详细表.
struct TransferLine {
    QDateTime time;
    QString timeText;
    QString type;
    QString name;
    qint64 quantity = 0;
    QString price;             // 单价
    qint64 warehouseAfter = 0; // 库存量
    qint64 barAfter = 0;       // 吧台实存
    QString user;
};

// One row of 交班状态表.
struct HandoverRecord {
    QString id; // 真实ID
    QDateTime time;
    QString timeText;
    QString period; // 时段
    QString user;   // 用户名
    QString fees;   // 网费
    QString cards;  // 点卡
    QString goods;  // 金额
    QString remark; // 备注
};

// One row of 交班情况表.
struct HandoverSnapshot {
    QString id; // 真实ID
    QString type;
    QString name;
    qint64 purchased = 0; // 入货
    qint64 warehouse = 0; // 库存
    qint64 added = 0;     // 加货
    qint64 bar = 0;       // 吧台
    qint64 sold = 0;      // 数量
    QString price;        // 单价
    QString subtotal;     // 小计
};

// One account of 员工表. The password column holds a hash, never the password.
struct StaffMember {
    qint64 id = 0;
    QString name;
    QString passwordHash;
    QString phone;
    QString idCard;
    QString startDate;
    QString flags; // 权限
};

// --- handover history: what a period holds of one detail table, added up.
struct PeriodSums {
    qint64 quantity = 0; // Σ 数量
    double value = 0;    // Σ 总价 (purchases) or Σ 单价 × 数量 (transfers)
};

// The distinct types of the articles, in the order they come.
inline QStringList articleTypes(const QList<Article>& articles)
{
    QStringList types;
    for (const Article& a : articles)
        if (!types.contains(a.type))
            types.append(a.type);
    return types;
}

// Info row 1: the current shift.
struct CurrentShiftRow {
    QString onDuty;     // 用户名
    QString handoverId; // 密码
    QString start;      // 时间, as date-time text
    QString notes;      // 金额
};

// --- statistics ---

// Purchases and sales of one period: the sums of 总价 and 数量 (statistics).
struct PeriodTotals {
    double purchaseMoney = 0;
    double purchaseQuantity = 0;
    double salesMoney = 0;
    double salesQuantity = 0;
};

// One article of 销售主表 with the pieces sold in a period under its present type and name.
struct ArticleSales {
    qint64 id = 0;
    QString price;         // 预设售价 now
    QString purchasePrice; // 入货单价 now
    double quantity = 0;   // the sum of 数量
};

// The stock now held (库存 + 吧台 of every article) valued at the purchase and at the sale price.
struct StockValue {
    double cost = 0;
    double sale = 0;
};

// Sales money of one day that has sales.
struct DaySales {
    QDate day;
    double money = 0;
};

} // namespace tavrin
