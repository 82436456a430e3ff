#pragma once

#include <QDateTime>
#include <QString>

namespace tavrin {

class ShopDatabase;
class Settings;
class ShopFolder;

// Backup copies of the shop database are named by the date-time text of the moment they were
// made (2024年3月7日9时5分3秒.mdb) and pruned by age.

// The name of a copy made at that moment, with its ".mdb" ending.
QString backupFileName(const QDateTime& at);

// Makes a consistent copy of the open database at target (replacing a file of that name) and checks
// that it reads back as a sound shop database; nothing of a failed copy stays.
bool makeCopy(ShopDatabase& db, const QString& target);

// Makes a consistent copy of the open database into folder, named after the current time, and
// checks that it reads back as a sound shop database. Returns the path of the copy, or an empty
// text when it failed (nothing of a failed copy stays).
QString makeDatedCopy(ShopDatabase& db, const QString& folder);

// Deletes every "*.mdb" copy in folder whose name reads as a date-time earlier than now minus days.
// Names that are no date-times stay, and so does the copy named keep (the one just made).
void pruneBackups(const QString& folder, qint64 days, const QString& keep = {});

// The backup at the end of a handover: into the automatic backup folder (setting, else autobak of
// the program folder), then, only when the copy was made, pruned by the automatic retention (setting, else 10 days).
// Silent.
void makeAutomaticBackup(ShopDatabase& db, const ShopFolder& folder, const Settings& settings);

// The backup of "备份退出": into bak of the program folder, pruned by the days typed in the exit
// window (empty or not a number counts 0; only when the copy was made), which are saved as the
// exit retention setting. Silent.
void makeExitBackup(ShopDatabase& db, const ShopFolder& folder, const Settings& settings, const QString& daysText);

} // namespace tavrin
