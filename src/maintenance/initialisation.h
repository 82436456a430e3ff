#pragma once

#include <QString>

namespace tavrin {

class ShopDatabase;
class ShopFolder;

// The tables "数据初始化" may empty, one box each.
struct InitialisationChoice {
    bool transfers = false; // 加货详细表
    bool handovers = false; // 交班情况表, 交班状态表 and 交班现金表
    bool purchases = false; // 入货详细表
    bool staff = false;     // 员工表
    bool articles = false;  // 销售主表 and 商品条码
    bool sales = false;     // 销售明细表 and 收款记录

    bool any() const { return transfers || handovers || purchases || staff || articles || sales; }
};

struct InitialisationOutcome {
    bool done = false;
    QString backup; // the copy made before deleting (empty when nothing was to be deleted)
    QString why;    // on failure: what went wrong
};

// Empties the chosen tables in one transaction: all of them or, when one deletion fails, none.
// Before anything is deleted a consistent copy of the shop goes into the safety folder bak/恢复前
// of the program folder (made when missing, never pruned); without that copy nothing is deleted.
// The info rows stay untouched.
InitialisationOutcome initialiseData(ShopDatabase& db, const ShopFolder& folder, const InitialisationChoice& choice);

} // namespace tavrin
