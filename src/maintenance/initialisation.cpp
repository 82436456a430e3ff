#include "initialisation.h"

#include "backup.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

InitialisationOutcome initialiseData(ShopDatabase& db, const ShopFolder& folder, const InitialisationChoice& choice)
{
    InitialisationOutcome outcome;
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
    outcome.done = ok && tx.commit();
    if (!outcome.done)
        outcome.why = u"清空数据时发生错误，没有删除任何数据"_s;
    return outcome;
}

} // namespace tavrin
