#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrin {

class ShopDatabase;
class Settings;
class ShopFolder;

// Backup copies of the shop database are named by the date-time text of the moment they were
// made (2024年3月7日9时5分3秒.mdb) and pruned by age. Every copy holds the shop's password hashes:
// copies are readable by their owner only, and the folders the program makes for them too.

// The name of a copy made at that moment, with its ".mdb" ending.
QString backupFileName(const QDateTime& at);

// When the copy at path was made: the date-time of its name, else the time it was last written.
QDateTime backupMadeAt(const QString& path);

// Makes a consistent copy of the open database at target and checks that it reads back as a sound
// shop database before it takes the name target (replacing a file of that name). A copy that fails
// the check is removed; a file that was at target before stays. Never writes over a file of the
// open shop database itself.
bool makeCopy(ShopDatabase& db, const QString& target);

// Notes a backup made at copy (of source, when it was copied from another copy) in the journal
// (数据备份). The safety copies of a restore or an initialisation are not noted: the journal row of
// the restore or initialisation names them. Nothing for an empty copy (none was made).
void noteBackup(ShopDatabase& db, const QString& copy, const QString& source = {});

// Makes a consistent copy of the open database into folder, named after the current time, and
// checks that it reads back as a sound shop database. Returns the path of the copy, or an empty
// text when it failed (nothing of a failed copy stays).
QString makeDatedCopy(ShopDatabase& db, const QString& folder);

// Creates the folder (and those above it) when missing; one the program made is readable by its
// owner only. False when it is not there afterwards.
bool makePrivateFolder(const QString& path);

// --- retention ---
// Days of retention are a whole number from 1 to kMaxRetentionDays; a stored text that is no such
// number counts as the default, never as 0 (which would delete every older copy).
inline constexpr qint64 kDefaultRetentionDays = 10;
inline constexpr qint64 kMaxRetentionDays = 36500;
std::optional<qint64> readRetentionDays(const QString& text);
qint64 retentionDaysOrDefault(const QString& text);
// The message for a retention that is no such number.
QString retentionDaysMessage();

// Deletes every "*.mdb" copy in folder whose name reads as a date-time earlier than now minus days.
// Names that are no date-times stay, and so does the copy named keep (the one just made).
void pruneBackups(const QString& folder, qint64 days, const QString& keep = {});

// The backup at the end of a handover: into the automatic backup folder (setting, else autobak of
// the program folder), then, only when the copy was made, pruned by the automatic retention
// (setting, else 10 days). Silent.
void makeAutomaticBackup(ShopDatabase& db, const ShopFolder& folder, const Settings& settings);

// The backup of "备份退出": into bak of the program folder, pruned by the days typed in the exit
// window (only when the copy was made), which are saved as the exit retention setting. Days that
// are no whole number of at least 1 count as the default and are not saved. Silent.
void makeExitBackup(ShopDatabase& db, const ShopFolder& folder, const Settings& settings, const QString& daysText);

// --- safety copies ---
// The folder of the copies that a restore and a data initialisation make of the shop before they
// replace or delete anything: bak/恢复前 of the program folder. No pruning ever looks into it.
QString safetyCopyFolder(const ShopFolder& folder);
// A dated copy of the open shop there (folder made when missing); its path, or empty on failure.
QString makeSafetyCopy(ShopDatabase& db, const ShopFolder& folder);

// --- manual backup ---
// The folder of manual backups: the setting handbak (a relative one taken from the program folder),
// else bak/手动备份 of the program folder. No pruning ever looks into it, even when the automatic
// backup folder is set to it.
QString manualBackupFolder(const ShopFolder& folder, const Settings& settings);
// bak/手动备份 of the program folder, which the program makes when a manual backup first goes there.
QString defaultManualBackupFolder(const ShopFolder& folder);

// "复制到…": copies the newest sound backup (newestSoundBackup()) into the folder destination (a
// USB stick), under its own name, and checks the copy there as thoroughly as the original. The
// journal notes it. On failure nothing of the copy stays and why says what went wrong.
struct CopyAway {
    QString copy; // the checked copy in destination
    QString why;  // on failure
};
CopyAway copyNewestBackup(ShopDatabase& db, const ShopFolder& folder, const Settings& settings,
                          const QString& destination);

// Where a manual backup of that folder and name (without ".mdb") goes, with every "..", "." and
// link resolved, or why it may not be made: a target that is, or would be read as, a file of the
// running shop (bat.mdb, timer.edb, their journals, the settings file) is refused, and so is a
// target outside the program folder unless in boss mode. A relative folder is taken from the
// program folder.
struct ManualBackupTarget {
    QString path;
    QString refusal; // empty when the backup may be made
};
ManualBackupTarget manualBackupTarget(const ShopFolder& folder, const QString& folderText, const QString& name,
                                      bool bossMode);

// --- a damaged shop ---
// The newest copy in the backup folders (the automatic one, bak, the manual one) that passes the
// full check and holds nothing but the shop's own tables; empty when there is none.
QString newestSoundBackup(const ShopFolder& folder, const Settings& settings);
// What the start says about a damaged shop file: that nothing can be booked, the newest sound
// backup and how to restore it.
QString damagedShopMessage(const ShopFolder& folder, const Settings& settings);

} // namespace tavrin
