/*
 * Settings dialog for the product sort order, the stock mode, the automatic backup folder and
 * retention days, and the after-payment message. The constructor loads each setting into its
 * widget. The sort and the mode are written at once with their defaults when they were never set.
 * The mode and backup groups can be changed only in boss mode. save validates the retention days,
 * records the old values of five keys, writes every setting, reads the stored values back for the
 * journal, and asks whether to restart. It ends with EndProgram or Saved.
 */
#include "settingswindow.h"

#include "backup.h"
#include "backupwindow.h"
#include "journal.h"
#include "store/settings.h"
#include "store/shopfolder.h"
#include "store/words.h"
#include "ui/messagebox.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// These helpers place widgets by absolute geometry, as the rest of the window does.
QRadioButton* radio(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    r->setGeometry(place);
    return r;
}

QLineEdit* labelledBox(QWidget* parent, const QString& name, const QString& label, const QRect& labelPlace,
                       const QRect& place)
{
    auto* l = new QLabel(label, parent);
    l->setGeometry(labelPlace);
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(place);
    l->setBuddy(box);
    return box;
}

} // namespace

SettingsWindow::SettingsWindow(const ShopFolder& folder, const Settings& settings, bool bossMode, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_chooseFolder(chooseFolderDialog)
{
    setWindowTitle(u"软件设置"_s);
    setFixedSize(530, 285);

    auto* sortGroup = new QGroupBox(u"商品列表排序方式"_s, this);
    sortGroup->setObjectName(u"商品列表排序方式"_s);
    sortGroup->setGeometry(12, 10, 160, 160);
    // Each entry is an object name, a caption and the text stored under sortColumn for that
    // choice.
    const std::tuple<QString, QString, QString> sorts[] = {{u"单选框3"_s, u"按类型排列"_s, u"1"_s},
                                                           {u"单选框4"_s, u"按商品名称排列"_s, u"2"_s},
                                                           {u"单选框5"_s, u"按单价排列"_s, u"6"_s},
                                                           {u"单选框6"_s, u"按自设排序排列"_s, u"10"_s}};
    int y = 28;
    for (const auto& [name, text, value] : sorts) {
        // m_sorts pairs each button with its stored value; both opening and save walk this list.
        m_sorts.append({radio(sortGroup, name, text, {14, y, 140, 24}), value});
        y += 30;
    }

    auto* modeGroup = new QGroupBox(u"库存模式(老板模式下设置)"_s, this);
    modeGroup->setObjectName(u"库存模式(老板模式下设置)"_s);
    modeGroup->setGeometry(182, 10, 336, 110);
    m_twoLocations = radio(modeGroup, u"单选框2"_s, u"仓库→吧台→销售"_s, {14, 26, 150, 24});
    m_barOnly = radio(modeGroup, u"单选框1"_s, u"吧台→销售"_s, {180, 26, 140, 24});
    auto* note1 = new QLabel(u"注意：模式选择请软件第一次使用时选定"_s, modeGroup);
    note1->setGeometry(14, 56, 310, 20);
    auto* note2 = new QLabel(u"以免数据发生错乱。"_s, modeGroup);
    note2->setGeometry(14, 78, 310, 20);
    for (QLabel* note : {note1, note2})
        note->setStyleSheet(u"color: #c0392b;"_s);

    auto* backupGroup = new QGroupBox(u"交班时数据自动备份设置(老板模式下设置)"_s, this);
    backupGroup->setObjectName(u"交班时数据自动备份设置(老板模式下设置)"_s);
    backupGroup->setGeometry(182, 126, 336, 100);
    m_backupFolder = labelledBox(backupGroup, u"编辑框1"_s, u"备份路径："_s, {14, 28, 80, 24}, {94, 28, 170, 24});
    auto* choose = new QPushButton(u"选择"_s, backupGroup);
    choose->setObjectName(u"选择"_s);
    choose->setAccessibleName(u"选择备份路径"_s);
    choose->setGeometry(270, 26, 54, 28);
    m_backupDays = labelledBox(backupGroup, u"编辑框2"_s, u"保留数据天数："_s, {14, 62, 100, 24}, {114, 62, 60, 24});

    m_saleMessage = new QCheckBox(u"收款后弹出提示框"_s, this);
    m_saleMessage->setObjectName(u"收款提示"_s);
    m_saleMessage->setAccessibleName(u"收款后弹出提示框"_s);
    m_saleMessage->setToolTip(u"不选：收款结果和找零显示在状态栏，不再弹出提示框"_s);
    m_saleMessage->setGeometry(14, 180, 160, 24);
    // The box is checked unless the stored text equals truthWord(false), so an unset value shows
    // as checked.
    m_saleMessage->setChecked(settings.read(keys::saleMessage) != truthWord(false));

    auto* save = new QPushButton(u"保存"_s, this);
    save->setObjectName(u"保存"_s);
    save->setGeometry(300, 240, 90, 32);
    auto* cancel = new QPushButton(u"取消"_s, this);
    cancel->setObjectName(u"取消"_s);
    cancel->setGeometry(410, 240, 90, 32);
    save->setDefault(true);

    // Opening: the sort and the mode are written at once when they have never been set.
    QString sort = settings.read(keys::sortColumn);
    // These defaults are written at opening, so they stay stored even if the window is then
    // cancelled.
    if (sort.isEmpty()) {
        sort = u"1"_s;
        settings.write(keys::sortColumn, sort);
    }
    // Only a button whose value equals the stored text is checked, so an unknown stored value
    // leaves none checked.
    for (const auto& [button, value] : std::as_const(m_sorts))
        if (value == sort)
            button->setChecked(true);
    QString mode = settings.read(keys::mode);
    if (mode.isEmpty()) {
        mode = u"1"_s;
        settings.write(keys::mode, mode);
    }
    // "1" checks the two-location mode and "2" the bar-only mode. Any other text leaves both
    // unchecked, and save then writes no mode.
    m_twoLocations->setChecked(mode == u"1"_s);
    m_barOnly->setChecked(mode == u"2"_s);
    // Outside boss mode the groups only show their values, yet save still writes what they show.
    // An unset backup folder therefore becomes the default folder displayed here.
    modeGroup->setEnabled(bossMode);
    backupGroup->setEnabled(bossMode);
    const QString backupFolder = settings.read(keys::autoBackupFolder);
    m_backupFolder->setText(backupFolder.isEmpty() ? QDir::toNativeSeparators(folder.autoBackupFolder())
                                                   : backupFolder);
    // A stored text that is no number of days counts as the default, and shows so.
    m_backupDays->setText(QString::number(retentionDaysOrDefault(settings.read(keys::autoBackupDays))));

    // The tooltip only warns that the store must be empty first; it does not undo the choice.
    connect(m_barOnly, &QRadioButton::clicked, this, [this] {
        QToolTip::showText(mapToGlobal(QPoint(310, 100)),
                           u"选择本模式请先确定[仓库商品数量为空]\n\n否则商品数据产生错误！"_s, this);
    });
    connect(choose, &QPushButton::clicked, this,
            [this] { m_backupFolder->setText(m_chooseFolder(this, u"选择目标文件夹"_s)); });
    connect(save, &QPushButton::clicked, this, &SettingsWindow::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SettingsWindow::save()
{
    // Checked before anything is written: days that are no whole number of at least 1 would make the
    // next automatic backup delete every older copy.
    if (!readRetentionDays(m_backupDays->text())) {
        showMessage(retentionDaysMessage(), MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        m_backupDays->setFocus();
        return;
    }
    // What the settings were, for the journal.
    const QStringView journaled[] = {keys::sortColumn, keys::mode, keys::autoBackupFolder, keys::autoBackupDays,
                                     keys::saleMessage};
    QList<SettingChange> changes;
    // Old values are read before any write, and new values are read back afterwards, so the
    // journal records what was actually stored.
    for (const QStringView key : journaled)
        changes.append({key.toString(), m_settings.read(key), {}});
    // The first checked sort button is written. With none checked, the stored sort stays as it
    // was.
    for (const auto& [button, value] : std::as_const(m_sorts)) {
        if (button->isChecked()) {
            m_settings.write(keys::sortColumn, value);
            break;
        }
    }
    if (m_twoLocations->isChecked())
        m_settings.write(keys::mode, u"1"_s);
    else if (m_barOnly->isChecked())
        m_settings.write(keys::mode, u"2"_s);
    m_settings.write(keys::autoBackupFolder, m_backupFolder->text());
    // The days are stored trimmed; the folder is stored exactly as shown.
    m_settings.write(keys::autoBackupDays, m_backupDays->text().trimmed());
    m_settings.write(keys::saleMessage, truthWord(m_saleMessage->isChecked()));
    for (SettingChange& c : changes)
        c.newValue = m_settings.read(c.key);
    // The journal is optional, and a failed journal write only warns: the settings stay saved.
    if (m_journal && !journalSettingChanges(*m_journal, changes))
        qWarning("settings: the journal did not take the changed settings");
    const auto answer = showMessage(u"设置已保存，是否重新启动软件设置生效！"_s, MessageIcon::Question,
                                    QMessageBox::Yes | QMessageBox::No, kDefaultMessageTitle, this);
    // Both result codes differ from a rejection by Cancel, so the caller can tell a save apart
    // from a save that also ends the program.
    done(answer == QMessageBox::Yes ? EndProgram : Saved);
}

} // namespace tavrin
