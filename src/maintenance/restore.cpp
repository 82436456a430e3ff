/*
 * Restores a chosen shop database copy in place of the running one, and previews what a copy holds
 * before that happens. previewBackup opens the copy read-only and gathers its last handover,
 * article count and sales summary in one checked read; previewText turns that into four display
 * lines. restoreShop first refuses an empty path, the running database itself, a file that fails
 * checkFile, or one with foreign objects. A server database then gets a safety copy and takes the
 * copy's rows in one call. A local file is rebuilt into a staged file, given the journal, checked,
 * and swapped in after the present shop is set aside.
 */
#include "restore.h"

#include "backup.h"
#include "store/clock.h"
#include "store/operationlog.h"
#include "store/shopdatabase.h"
#include "store/shopfile.h"
#include "store/shopfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// The log of the current shift belongs to the replaced shop: the restored one starts with none.
void emptyOperationLog(const ShopFolder& folder)
{
    // A failed clear only warns: by the time this runs the shop file has already been replaced, so
    // the restore still counts as done.
    OperationLog log(folder.operationLog());
    if (!log.clear())
        qWarning("restore: the operation log %s could not be emptied", qPrintable(folder.operationLog()));
}

// The journal row of the restore: by the journal's user, now, naming the copy taken in.
JournalEntry restoreNote(const ShopDatabase& db, const QString& chosen)
{
    // The object is the chosen path made absolute, so a relative path is resolved against the
    // current directory, and written with native separators.
    JournalEntry note;
    note.time = Clock::now();
    note.user = db.journalUser();
    note.action = journalkind::restore;
    note.object = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
    return note;
}

// Gives the staged file the journal of the running shop with the restore added: the journal is
// kept for good, whatever copy comes back.
bool keepJournal(const QString& staged, QList<JournalEntry> rows, const JournalEntry& note, QString* why)
{
    // The staged file is opened again only to write the journal, and is closed before the result
    // is reported, whether the write worked or not.
    auto shop = ShopDatabase::open(staged);
    if (!shop) {
        *why = u"无法打开复制的文件"_s;
        return false;
    }
    JournalEntry added = note;
    // The row carries its time as stored text as well, since it is written as it stands by
    // replaceJournal.
    added.timeText = storeDateTimeText(note.time);
    // The new id is the last row's id plus one, or 1 for an empty journal. For example, a journal
    // ending at id 41 gives the restore row id 42.
    added.id = rows.isEmpty() ? 1 : rows.last().id + 1;
    rows << added;
    const bool ok = shop->replaceJournal(rows);
    shop->close();
    if (!ok)
        *why = u"无法写入管理日志"_s;
    return ok;
}

// This message names the safety folder, and each failure to keep the present data reports it.
QString cannotKeep(const ShopFolder& folder)
{
    return u"无法把当前数据备份到 "_s + QDir::toNativeSeparators(safetyCopyFolder(folder));
}

} // namespace

std::optional<BackupPreview> previewBackup(const QString& path, QString* why)
{
    // why is optional (nullptr by default), so the reason is set only when the caller asked for
    // it.
    auto fail = [why](const QString& reason) -> std::optional<BackupPreview> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // A missing path or a folder fails here, before any open is tried.
    if (!QFileInfo(path).isFile())
        return fail(u"文件不存在"_s);
    ShopDatabase::OpenError error = ShopDatabase::OpenError::None;
    QString reason;
    // The copy is opened read-only so a preview never changes it. The opener's own reason is shown
    // when it gives one; otherwise a generic "not a database of this program" text is used.
    const auto copy = ShopDatabase::open(path, &error, ShopDatabase::Access::ReadOnly, &reason);
    if (!copy)
        return fail(reason.isEmpty() ? u"不是本软件的数据库文件"_s : reason);
    BackupPreview preview;
    preview.madeAt = backupMadeAt(path);
    // All three reads run inside one checkedRead. The result is empty when the read fails, and the
    // sales summary is optional on its own, so both are tested before use.
    const auto read = copy->checkedRead([&copy] {
        std::optional<HandoverRecord> last;
        // A last handover is looked up only when the current shift names a handover id. Otherwise
        // the handover fields stay empty, and previewText shows "无".
        if (const auto shift = copy->currentShift(); shift && !shift->handoverId.isEmpty())
            last = copy->handoverRecord(shift->handoverId);
        return std::make_tuple(last, copy->articles().size(), copy->salesSummary());
    });
    if (!read || !std::get<2>(*read))
        return fail(u"无法读取所选文件"_s);
    const auto& [last, articles, sales] = *read;
    if (last) {
        // Stored text that does not parse is shown as it was stored rather than dropped.
        const auto time = parseStoreDateTimeText(last->timeText);
        preview.lastHandoverTime = time ? dateTimeText(*time) : last->timeText;
        preview.lastHandoverPerson = last->user;
    }
    preview.articles = articles;
    preview.salesRows = sales->rows;
    if (const auto& s = sales->newest) {
        const auto time = parseStoreDateTimeText(s->timeText);
        // For example, quantity 3 and total "9.00" end the line with "3 件 9.00 元".
        preview.newestSale = (time ? dateTimeText(*time) : s->timeText) + u" "_s + s->type + u" "_s + s->name + u" "_s +
                             QString::number(s->quantity) + u" 件 "_s + s->total + u" 元"_s;
    }
    return preview;
}

QString previewText(const BackupPreview& p)
{
    QStringList lines;
    lines << u"备份时间："_s + dateTimeText(p.madeAt);
    lines << u"最后交班："_s +
                 (p.lastHandoverTime.isEmpty() ? u"无"_s : p.lastHandoverTime + u"  "_s + p.lastHandoverPerson);
    lines << u"商品数："_s + QString::number(p.articles) + u"    销售记录："_s + QString::number(p.salesRows) +
                 u" 条"_s;
    lines << u"最新销售："_s + (p.newestSale.isEmpty() ? u"无"_s : p.newestSale);
    return lines.join(u'\n');
}

RestoreOutcome restoreShop(ShopDatabase& db, const ShopFolder& folder, const QString& chosen)
{
    RestoreOutcome outcome;
    // A path of only whitespace counts as no choice.
    if (chosen.trimmed().isEmpty()) {
        outcome.why = u"没有选择数据库文件"_s;
        return outcome;
    }
    const QString path = folder.database();
    // Absolute paths catch the same file written differently; canonical paths also resolve links,
    // so a link to the running database is refused too.
    if (QFileInfo(chosen).absoluteFilePath() == QFileInfo(path).absoluteFilePath() ||
        QFileInfo(chosen).canonicalFilePath() == QFileInfo(path).canonicalFilePath()) {
        outcome.why = u"所选文件就是当前使用的数据库"_s;
        return outcome;
    }
    // A file that fails the check leaves why filled by checkFile, and nothing has been touched
    // yet.
    if (!ShopDatabase::checkFile(chosen, true, &outcome.why))
        return outcome;
    // Triggers, views and other tables of a file run or show whatever their author wrote.
    if (const QStringList foreign = ShopDatabase::foreignObjects(chosen); !foreign.isEmpty()) {
        outcome.why = u"所选文件含有本软件不使用的内容，为安全起见不能恢复：\n"_s + foreign.join(u'\n');
        return outcome;
    }

    // The safety copy must exist before any row is replaced, so the restore itself can be undone.
    if (db.onServer()) {
        // A server database takes the rows of the copy, all in one transaction; other programs on
        // it see the old rows or the restored ones.
        outcome.setAside = makeSafetyCopy(db, folder);
        if (outcome.setAside.isEmpty()) {
            outcome.why = cannotKeep(folder);
            return outcome;
        }
        QString why;
        const JournalEntry note = restoreNote(db, chosen);
        if (!db.replaceRowsFrom(chosen, &why, &note)) {
            outcome.why = why;
            return outcome;
        }
        // As on the local path, the connection stays closed after success, and the next start
        // opens the restored shop.
        db.close();
        emptyOperationLog(folder);
        outcome.restored = true;
        return outcome;
    }

    // The staged file sits beside the database, so "shop.mdb" stages to "shop.mdb.restore". Any
    // leftover from an earlier attempt is removed first.
    const QString staged = path + u".restore"_s;
    // refuse deletes the staged file and returns outcome as it stands. A failure after the safety
    // copy was made therefore still reports setAside.
    auto refuse = [&](const QString& why) {
        QFile::remove(staged);
        outcome.why = why;
        return outcome;
    };
    QFile::remove(staged);
    QString why;
    if (!ShopDatabase::rebuildFile(chosen, staged, &why))
        return refuse(u"无法复制所选文件: "_s + why);
    // The journal of the running shop; a damaged shop whose journal cannot be read keeps the
    // copy's journal, with the restore added.
    std::optional<QList<JournalEntry>> journal = db.wholeJournal();
    // A readable journal is required, except for a damaged shop.
    if (!journal && !db.damaged())
        return refuse(u"无法读取管理日志"_s);
    if (journal && !keepJournal(staged, *journal, restoreNote(db, chosen), &why))
        return refuse(why);
    // With no journal read, the staged file keeps the copy's own journal and only the restore row
    // is inserted.
    if (!journal) {
        auto shop = ShopDatabase::open(staged);
        const bool noted = shop && shop->insertJournal(restoreNote(db, chosen));
        if (shop)
            shop->close();
        if (!noted)
            return refuse(u"无法写入管理日志"_s);
    }
    // The staged file is checked again after the journal was written into it, and before it
    // replaces anything.
    if (!ShopDatabase::checkFile(staged, false, &why))
        return refuse(u"复制的文件有误: "_s + why);

    // A healthy shop is copied while still open, then closed so its file can be renamed over. If
    // the rename fails, reopen puts db back on the untouched file.
    if (!db.damaged()) {
        outcome.setAside = makeSafetyCopy(db, folder);
        if (outcome.setAside.isEmpty())
            return refuse(cannotKeep(folder));
        db.close();
        if (!shopfile::replace(path, staged, &why)) {
            db.reopen();
            return refuse(why);
        }
    } else {
        // The pages of a damaged shop cannot be copied: the file itself goes to the safety folder.
        const QString safety = safetyCopyFolder(folder);
        if (!makePrivateFolder(folder.exitBackupFolder()) || !makePrivateFolder(safety))
            return refuse(cannotKeep(folder));
        const QString aside = QDir(safety).filePath(backupFileName(Clock::now()));
        db.close();
        // Moving the damaged file aside frees the database path for the staged file.
        if (!shopfile::setAside(path, aside, &why)) {
            db.reopen();
            return refuse(cannotKeep(folder) + u": "_s + why);
        }
        if (!shopfile::replace(path, staged, &why)) {
            // The damaged file is moved back before reopening, so db opens on it again.
            shopfile::setAside(aside, path);
            db.reopen();
            return refuse(why);
        }
        outcome.setAside = aside;
    }
    // The operation log is emptied only once the shop file has actually been replaced.
    emptyOperationLog(folder);
    outcome.restored = true;
    return outcome;
}

} // namespace tavrin
