#pragma once

#include "store/datetimetext.h"
#include "store/rows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

class ShopDatabase;

// The owner's journal as the window "操作日志查询" shows it.

// The text of the filters that means no filter.
inline const QString kEveryone = QStringLiteral("全部");

// Columns of the journal list.
namespace journalcolumn {
constexpr int time = 0;
constexpr int user = 1;
constexpr int action = 2;
constexpr int object = 3;
constexpr int oldValue = 4;
constexpr int newValue = 5;
constexpr int count = 6;
} // namespace journalcolumn

struct JournalQuery {
    Period period;
    QString user;   // kEveryone or empty: everybody
    QString action; // kEveryone or empty: every kind
};

// The rows of the list for the query, in the order they were written; nothing when the read failed.
std::optional<QList<QStringList>> journalRows(ShopDatabase& db, const JournalQuery& query);

// The names the person filter offers: kEveryone, then everybody in the journal.
QStringList journalPersonChoices(ShopDatabase& db);
// The kinds the kind filter offers: kEveryone, then every kind.
QStringList journalKindChoices();

// One setting as it was and as it is now.
struct SettingChange {
    QString key;
    QString oldValue;
    QString newValue;
};
// Journals the settings that changed (修改设置, the key as 对象), all in one booking. Settings live
// in a file of their own, so this follows their writing instead of sharing a booking with it.
// False when the rows could not be written.
bool journalSettingChanges(ShopDatabase& db, const QList<SettingChange>& changes);

} // namespace tavrin
