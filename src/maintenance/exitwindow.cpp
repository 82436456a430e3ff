/*
 * Builds the fixed-size exit dialog: a drawn backup picture, a box for the days of backups to
 * keep, and three buttons that end the dialog with one of its Choice values. Only the backup
 * button does work before closing. It checks the days text, makes the exit backup, then closes
 * with ExitAfterBackup. A bad days text keeps the dialog open with the box focused.
 */
#include "exitwindow.h"

#include "backup.h"
#include "store/settings.h"
#include "store/shopfolder.h"
#include "ui/messagebox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// A small picture of a disk with an arrow: the backup the window offers.
QPixmap backupPicture()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x2f, 0x6f, 0xb5));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(4, 8, 40, 36, 5, 5);
    p.setBrush(Qt::white);
    p.drawRect(12, 8, 24, 13);
    p.setBrush(QColor(0xf0, 0xa0, 0x20));
    // Seven points draw an upward arrow: the tip at (24,26), the head's corners at x 14 and 34 on
    // y 34, and a shaft 8 wide from y 34 down to 42.
    const QPoint arrow[] = {{24, 26}, {34, 34}, {28, 34}, {28, 42}, {20, 42}, {20, 34}, {14, 34}};
    p.drawPolygon(arrow, 7);
    return pixmap;
}

} // namespace

ExitWindow::ExitWindow(ShopDatabase& db, const ShopFolder& folder, const Settings& settings, QWidget* parent)
    : QDialog(parent), m_db(db), m_folder(folder), m_settings(settings)
{
    setWindowTitle(u"软件退出"_s);
    setFixedSize(329, 191);
    auto* picture = new QLabel(this);
    picture->setObjectName(u"图片框1"_s);
    picture->setPixmap(backupPicture());
    picture->setGeometry(24, 24, 48, 48);
    auto* keep = new QLabel(u"保留备份:"_s, this);
    keep->setGeometry(90, 38, 70, 22);
    // The box starts with the stored keys::exitBackupDays setting; the text goes to makeExitBackup
    // as typed once readRetentionDays accepts it.
    m_days = new QLineEdit(m_settings.read(keys::exitBackupDays), this);
    m_days->setObjectName(u"编辑框1"_s);
    m_days->setGeometry(160, 36, 50, 24);
    m_days->setAlignment(Qt::AlignCenter);
    m_days->setAccessibleName(u"保留备份天数"_s);
    auto* before = new QLabel(u"天前的数据"_s, this);
    before->setGeometry(216, 38, 90, 22);

    // Text and x position of each button, left to right; the connects below index made in this
    // order, so made[0], made[1] and made[2] are exit, backup and cancel.
    const std::tuple<QString, int> buttons[] = {{u"直接退出"_s, 24}, {u"备份退出"_s, 124}, {u"取消退出"_s, 224}};
    QList<QPushButton*> made;
    for (const auto& [text, x] : buttons) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(text);
        b->setGeometry(x, 120, 82, 32);
        made << b;
    }
    connect(made[0], &QPushButton::clicked, this, [this] { done(ExitDirectly); });
    connect(made[1], &QPushButton::clicked, this, &ExitWindow::backupAndExit);
    connect(made[2], &QPushButton::clicked, this, [this] { done(Cancel); });
    // Cancel is the default button, so Enter in the days box returns to the program instead of
    // leaving it.
    made[2]->setDefault(true);
}

void ExitWindow::backupAndExit()
{
    // Days that are no whole number of at least 1 would make the pruning delete every older copy.
    if (!readRetentionDays(m_days->text())) {
        showMessage(retentionDaysMessage(), MessageIcon::Warning, QMessageBox::Ok, kDefaultMessageTitle, this);
        m_days->setFocus();
        return;
    }
    makeExitBackup(m_db, m_folder, m_settings, m_days->text());
    done(ExitAfterBackup);
}

} // namespace tavrin
