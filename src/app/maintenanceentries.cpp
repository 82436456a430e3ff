// Backup, restore, initialisation, settings, skins and the about window: their entries in the main window.

#include "counter/counterdesk.h"
#include "desktop.h"
#include "maintenance/aboutwindow.h"
#include "maintenance/backupwindow.h"
#include "maintenance/initialisationwindow.h"
#include "maintenance/journalwindow.h"
#include "maintenance/restorewindow.h"
#include "maintenance/settingswindow.h"
#include "maintenance/skins.h"
#include "mainwindow.h"

#include <QAction>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

void MainWindow::connectMaintenanceEntries()
{
    connect(menuEntry(u"软件设置"_s), &QAction::triggered, this, [this] {
        SettingsWindow window(m_context.folder, m_context.settings, m_context.session.bossMode, this);
        window.setJournal(&*m_context.db);
        if (window.exec() == SettingsWindow::EndProgram && windowsLetProgramEnd()) {
            // Ending here keeps the counter notes as every other way out does.
            saveNotes();
            endProgram(0);
        }
    });
    connect(menuEntry(u"初始化数据"_s), &QAction::triggered, this, [this] {
        InitialisationWindow window(*m_context.db, m_context.folder, this);
        if (window.exec() == QDialog::Accepted)
            m_desk->refill();
    });
    connect(menuEntry(u"数据备份"_s), &QAction::triggered, this, [this] {
        BackupWindow window(*m_context.db, m_context.folder, m_context.settings, this, m_context.session.bossMode);
        window.exec();
    });
    connect(menuEntry(u"数据还原"_s), &QAction::triggered, this, [this] {
        // The notes typed so far belong to the shop being replaced; a refused restore reopens it.
        saveNotes();
        RestoreWindow window(*m_context.db, m_context.folder, this);
        if (window.exec() == QDialog::Accepted)
            endProgram(0);
    });
    connect(menuEntry(u"操作日志查询"_s), &QAction::triggered, this, [this] {
        if (!m_context.session.bossMode)
            return;
        JournalWindow window(*m_context.db, this);
        window.exec();
    });
    connect(menuEntry(u"关于本软件"_s), &QAction::triggered, this, [this] {
        AboutWindow window(pagesFromSettings(m_context.settings), this);
        window.exec();
    });
    // The skin entries write the setting when chosen; the look follows it.
    for (const QString& skin :
         {u"默认皮肤"_s, u"立体风格"_s, u"QQ2009"_s, u"QQ2008"_s, u"QQ影音"_s, u"积木风格"_s, u"中国红"_s})
        connect(menuEntry(skin), &QAction::triggered, this,
                [this] { applySkin(m_context.folder, m_context.settings.read(keys::skin)); });
}

} // namespace tavrin
