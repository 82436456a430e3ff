/*
 * The "数据备份" dialog: a fixed-size form with a folder field, a file name field and three buttons.
 * "选择" asks m_chooseFolder for a folder and stores it as the manual backup setting. "开始备份" turns
 * the two fields into a resolved target through manualBackupTarget, copies the shop there with
 * makeCopy and notes the copy in the journal. "复制到…" passes a chosen folder to copyNewestBackup
 * and reports its outcome. m_chooseFolder is chooseFolderDialog unless setFolderChooser replaced
 * it, so each folder question goes through that one member.
 */
#include "backupwindow.h"

#include "backup.h"
#include "store/clock.h"
#include "store/datetimetext.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "ui/messagebox.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

const QString kTitle = u"备份数据"_s;

} // namespace

QString chooseFolderDialog(QWidget* parent, const QString& title)
{
    return QDir::toNativeSeparators(QFileDialog::getExistingDirectory(parent, title));
}

BackupWindow::BackupWindow(ShopDatabase& db, const ShopFolder& folder, const Settings& settings, QWidget* parent,
                           bool bossMode)
    : QDialog(parent), m_db(db), m_shop(folder), m_settings(settings), m_bossMode(bossMode),
      m_chooseFolder(chooseFolderDialog)
{
    setWindowTitle(u"数据备份"_s);
    setFixedSize(409, 296);

    auto* toLabel = new QLabel(u"将数据备份到："_s, this);
    toLabel->setGeometry(30, 30, 200, 22);
    // The field shows the setting exactly as it was stored, which may be relative to the program
    // folder; only when the setting is empty does it show the default folder resolved by
    // manualBackupFolder.
    QString target = settings.read(keys::manualBackupFolder);
    if (target.isEmpty())
        target = QDir::toNativeSeparators(manualBackupFolder(folder, settings));
    m_folder = new QLineEdit(target, this);
    m_folder->setObjectName(u"编辑框1"_s);
    m_folder->setGeometry(30, 56, 270, 26);
    m_folder->setAccessibleName(u"备份文件夹"_s);
    toLabel->setBuddy(m_folder);
    auto* choose = new QPushButton(u"选择"_s, this);
    choose->setObjectName(u"选择"_s);
    choose->setAccessibleName(u"选择备份文件夹"_s);
    choose->setGeometry(310, 55, 70, 28);

    auto* nameLabel = new QLabel(u"文件名："_s, this);
    nameLabel->setGeometry(30, 104, 200, 22);
    // The suggested name is the date-time text of now, without the ending: manualBackupTarget
    // appends ".mdb", and the label beside the field only shows that ending.
    m_name = new QLineEdit(dateTimeText(Clock::now()), this);
    m_name->setObjectName(u"编辑框2"_s);
    m_name->setGeometry(30, 130, 270, 26);
    m_name->setAccessibleName(u"备份文件名"_s);
    nameLabel->setBuddy(m_name);
    auto* ending = new QLabel(u".MDB"_s, this);
    ending->setGeometry(306, 132, 60, 22);

    auto* start = new QPushButton(u"开始备份"_s, this);
    start->setObjectName(u"开始备份"_s);
    start->setGeometry(40, 210, 100, 34);
    auto* cancel = new QPushButton(u"取消备份"_s, this);
    cancel->setObjectName(u"取消备份"_s);
    cancel->setGeometry(150, 210, 100, 34);
    start->setDefault(true);
    auto* copyAway = new QPushButton(u"复制到…"_s, this);
    copyAway->setObjectName(u"复制到…"_s);
    copyAway->setAccessibleName(u"把最新的备份复制到其他文件夹"_s);
    copyAway->setToolTip(u"把最新的完好备份复制到选择的文件夹（如U盘），并在那里检查"_s);
    copyAway->setGeometry(260, 210, 100, 34);
    connect(copyAway, &QPushButton::clicked, this, &BackupWindow::copyNewest);

    connect(choose, &QPushButton::clicked, this, &BackupWindow::chooseFolder);
    connect(start, &QPushButton::clicked, this, &BackupWindow::startBackup);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void BackupWindow::chooseFolder()
{
    const QString chosen = m_chooseFolder(this, u"选择目标文件夹"_s);
    m_folder->setText(chosen);
    // The chosen folder also becomes the setting, so manualBackupFolder and the next opening of
    // this window start from it.
    m_settings.write(keys::manualBackupFolder, chosen);
}

void BackupWindow::copyNewest()
{
    const QString chosen = m_chooseFolder(this, u"选择复制到的文件夹"_s);
    if (chosen.isEmpty())
        return;
    // The chooser answers with native separators; copyNewestBackup works on '/' paths.
    const CopyAway outcome = copyNewestBackup(m_db, m_shop, m_settings, QDir::fromNativeSeparators(chosen));
    if (outcome.copy.isEmpty()) {
        showMessage(u"复制备份失败\n"_s + outcome.why, MessageIcon::Error, QMessageBox::Ok, kTitle, this);
        return;
    }
    showMessage(u"备份已复制并检查完好：\n"_s + QDir::toNativeSeparators(outcome.copy), MessageIcon::Information,
                QMessageBox::Ok, kTitle, this);
}

void BackupWindow::startBackup()
{
    if (m_folder->text().isEmpty() || m_name->text().isEmpty()) {
        showMessage(u"内容填写不完整"_s, MessageIcon::Error, QMessageBox::Ok, kTitle, this);
        return;
    }
    // The folder of manual backups is made when it is first used.
    const QString defaultFolder = defaultManualBackupFolder(m_shop);
    // The typed folder is resolved against the program folder in the same way manualBackupFolder
    // resolves the setting. Only the default manual folder is created here. Any other folder must
    // already exist; otherwise manualBackupTarget returns an unresolved path with no refusal, and
    // makeCopy then fails with the usual error message.
    if (QDir::cleanPath(QDir(m_shop.root()).filePath(QDir::fromNativeSeparators(m_folder->text()))) == defaultFolder)
        makePrivateFolder(defaultFolder);
    const ManualBackupTarget target = manualBackupTarget(m_shop, m_folder->text(), m_name->text(), m_bossMode);
    if (!target.refusal.isEmpty()) {
        showMessage(target.refusal, MessageIcon::Error, QMessageBox::Ok, kTitle, this);
        return;
    }
    // makeCopy itself refuses only the files of the open database. The target check above also
    // refuses the operation log and the settings file.
    if (!makeCopy(m_db, target.path)) {
        showMessage(u"备份时发生错误\r\n建议重新备份"_s, MessageIcon::Error, QMessageBox::Ok, kTitle, this);
        return;
    }
    // The copy is noted only once it exists. It has no source because it was copied from the open
    // shop.
    noteBackup(m_db, target.path);
    showMessage(u"备份完成"_s, MessageIcon::Information, QMessageBox::Ok, kTitle, this);
    // Only a successful backup closes the window; on any refusal or failure it stays open for
    // another try.
    accept();
}

} // namespace tavrin
