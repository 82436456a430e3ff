// The staff window: their entries in the main window.

#include "mainwindow.h"
#include "staff/staffwindow.h"

#include <QAction>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

void MainWindow::connectStaffEntries()
{
    connect(menuEntry(u"员工密码/管理"_s), &QAction::triggered, this, [this] {
        const Session& session = m_context.session;
        StaffWindow window(*m_context.db, {session.user, session.bossMode, session.rightsSwitch, session.staffSwitch},
                           this);
        window.exec();
    });
}

} // namespace tavrin
