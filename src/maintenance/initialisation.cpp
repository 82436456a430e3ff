/*
 * Empties the tables chosen for 数据初始化 in one transaction, after making a safety copy of the shop.
 * The deletions start only once that copy exists. The journal gets one row naming the emptied
 * tables and the copy's path.
 */
#include "initialisation.h"

#include "backup.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// Names the emptied tables for the journal row in box order; transfers and sales ticked give
// 加货详细表、销售明细表 once joined.
QStringList initialisedTables(const InitialisationChoice& choice)
{
    QStringList tables;
    if (choice.transfers)
        tables << u"加货详细表"_s;
    if (choice.handovers)
        tables << u"交班记录"_s;
    if (choice.purchases)
        tables << u"入货详细表"_s;
    if (choice.staff)
        tables << u"员工表"_s;
    if (choice.articles)
        tables << u"销售主表"_s;
    if (choice.sales)
        tables << u"销售明细表"_s;
    return tables;
}

} // namespace

InitialisationOutcome initialiseData(ShopDatabase& db, const ShopFolder& folder, const InitialisationChoice& choice)
{
    InitialisationOutcome outcome;
    // Nothing ticked counts as done, with no copy and no journal row.
    if (!choice.any()) {
        outcome.done = true;
        return outcome;
    }
    outcome.backup = makeSafetyCopy(db, folder);
    if (outcome.backup.isEmpty()) {
        outcome.why = u"无法把当前数据备份到 "_s + QDir::toNativeSeparators(safetyCopyFolder(folder));
        return outcome;
    }
    ShopDatabase::Transaction tx(db);
    bool ok = true;
    // In the order of the boxes.
    if (choice.transfers)
        ok = db.deleteAllTransfers() && ok;
    // Each deletion runs before "&& ok", so one failed box does not stop the later ones; the
    // result only decides the commit.
    if (choice.handovers)
        ok = db.deleteAllCashCounts() && db.deleteAllSnapshots() && db.deleteAllHandoverRecords() && ok;
    if (choice.purchases)
        ok = db.deleteAllPurchases() && ok;
    if (choice.staff)
        ok = db.deleteAllStaff() && ok;
    if (choice.articles)
        ok = db.deleteAllArticles() && ok;
    if (choice.sales)
        ok = db.deleteAllSales() && db.deleteAllPayments() && ok;
    // The journal itself is never emptied; it records what was.
    ok = ok && db.journal(journalkind::initialisation, initialisedTables(choice).join(u"、"_s), {},
                          QDir::toNativeSeparators(outcome.backup));
    // A commit is tried only when every step succeeded; otherwise none is made and the message
    // reports that nothing was deleted.
    outcome.done = ok && tx.commit();
    if (!outcome.done)
        outcome.why = u"清空数据时发生错误，没有删除任何数据"_s;
    return outcome;
}

} // namespace tavrin
