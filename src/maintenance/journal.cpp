/*
 * Turns the filter choices into a journal read and its entries into list text, supplies the filter
 * lists, and journals setting changes in one booking.
 */
#include "journal.h"

#include "store/shopdatabase.h"

namespace tavrin {

namespace {

// Maps kEveryone to an empty string, which JournalQuery also treats as no filter.
QString filter(const QString& choice)
{
    return choice == kEveryone ? QString() : choice;
}

} // namespace

std::optional<QList<QStringList>> journalRows(ShopDatabase& db, const JournalQuery& query)
{
    const auto entries = db.journalEntries(query.period, filter(query.user), filter(query.action));
    if (!entries)
        return std::nullopt;
    QList<QStringList> rows;
    rows.reserve(entries->size());
    for (const JournalEntry& e : *entries) {
        const auto time = parseStoreDateTimeText(e.timeText);
        // Times that parse are shown in dateTimeText's form; the others are shown as stored.
        rows.append({time ? dateTimeText(*time) : e.timeText, e.user, e.action, e.object, e.oldValue, e.newValue});
    }
    return rows;
}

QStringList journalPersonChoices(ShopDatabase& db)
{
    return QStringList{kEveryone} + db.journalUsers().value_or(QStringList{});
}

QStringList journalKindChoices()
{
    return QStringList{kEveryone} + journalkind::all();
}

bool journalSettingChanges(ShopDatabase& db, const QList<SettingChange>& changes)
{
    ShopDatabase::Transaction booking(db);
    bool ok = true;
    for (const SettingChange& c : changes)
        if (c.oldValue != c.newValue)
            ok = ok && db.journal(journalkind::settingChanged, c.key, c.oldValue, c.newValue);
    return booking.commit() && ok;
}

} // namespace tavrin
