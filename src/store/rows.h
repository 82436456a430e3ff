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

// One row of 收款记录: what one checkout, return or bar count took and how it was paid. Money in
// whole fen; a return takes a negative amount.
struct PaymentRecord {
    QDateTime time;      // 时间 (when writing)
    QString timeText;    // 时间 as stored (when reading)
    QString user;        // 经手
    qint64 amount = 0;   // 金额
    QString method;      // 收款方式: 现金, 微信, 支付宝 or 其它
    qint64 tendered = 0; // 实收: the cash handed over (现金 only, else 0)
    qint64 change = 0;   // 找零
};

// The takings of one 收款方式 in a period, in whole fen.
struct MethodTakings {
    QString method;
    qint64 amount = 0;
};

// One row of 交班现金表: the cash count of a handover, in whole fen.
struct CashCountRow {
    QString id;             // 真实ID of the handover
    qint64 floatIn = 0;     // 上班留存
    qint64 expected = 0;    // 应有现金
    qint64 counted = 0;     // 实点现金
    qint64 difference = 0;  // 差额 = 实点现金 − 应有现金
    qint64 floatOut = 0;    // 留存备用金
    qint64 handedIn = 0;    // 上交 = 实点现金 − 留存备用金
    QString denominations;  // 面额明细, "100:3 50:1 0.5:2" (empty when the sum was typed)
    QString handoverTime{}; // 时间 of the handover record (when reading)
    QString user{};         // 用户名 of the handover record (when reading)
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

// One row of 管理日志, the owner's journal: who changed what, kept for good. Passwords never
// appear in it, only that one was changed.
struct JournalEntry {
    qint64 id = 0;
    QDateTime time;   // 时间 (when writing)
    QString timeText; // 时间 as stored (when reading)
    QString user;     // 用户名
    QString action;   // 操作, one of the kinds below
    QString object;   // 对象: the account, article, setting … it concerns
    QString oldValue; // 原值
    QString newValue; // 新值
};

// The kinds of 操作 in the journal.
namespace journalkind {
inline const QString login = QStringLiteral("登录");
inline const QString loginFailed = QStringLiteral("登录失败");
inline const QString loginLocked = QStringLiteral("登录锁定");
inline const QString bossModeOn = QStringLiteral("进入老板模式");
inline const QString bossModeFailed = QStringLiteral("老板密码错误");
inline const QString bossModeOff = QStringLiteral("退出老板模式");
inline const QString staffAdded = QStringLiteral("新增用户");
inline const QString staffDeleted = QStringLiteral("删除用户");
inline const QString rightsChanged = QStringLiteral("修改权限");
inline const QString passwordChanged = QStringLiteral("修改密码");
inline const QString passwordReset = QStringLiteral("重设密码");
inline const QString ownerPasswordChanged = QStringLiteral("修改老板密码");
inline const QString articleAdded = QStringLiteral("新增商品");
inline const QString articleEdited = QStringLiteral("修改商品");
inline const QString articleDeleted = QStringLiteral("删除商品");
inline const QString stockIn = QStringLiteral("商品入货");
inline const QString moveToBar = QStringLiteral("吧台加货");
inline const QString count = QStringLiteral("吧台盘点");
inline const QString handover = QStringLiteral("交班");
inline const QString settingChanged = QStringLiteral("修改设置");
inline const QString initialisation = QStringLiteral("数据初始化");
inline const QString backup = QStringLiteral("数据备份");
inline const QString restore = QStringLiteral("数据还原");

// Every kind, in the order the filter of the journal window offers them.
inline QStringList all()
{
    return {login,        loginFailed,    loginLocked,    bossModeOn,      bossModeFailed, bossModeOff,
            staffAdded,   staffDeleted,   rightsChanged,  passwordChanged, passwordReset,  ownerPasswordChanged,
            articleAdded, articleEdited,  articleDeleted, stockIn,         moveToBar,      count,
            handover,     settingChanged, initialisation, backup,          restore};
}
} // namespace journalkind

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

// One purchase (入货详细表) or sale (销售明细表) as the costing reads them, in the order of 时间.
struct StockMovement {
    bool purchase = false;
    bool inPeriod = false; // 时间 at or after the start of the period read
    // Numbers of the texts within one read: equal type and name, equal article number; equal 经手,
    // equal user number (from 0 up, in the order met).
    int articleNumber = 0;
    int userNumber = 0;
    QString type;
    QString name;
    double quantity = 0; // 数量, negative for a return
    double total = 0;    // 总价
    QString user;        // 经手
};

// The last priced purchase (总价 above 0) of an article, by its type and name (the reorder list).
struct LastPurchase {
    QString type;
    QString name;
    QString unitPrice; // 单价
    QString time;      // 时间 as stored
};

// Sales money of one day that has sales.
struct DaySales {
    QDate day;
    double money = 0;
};

} // namespace tavrin
