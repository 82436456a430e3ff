#include "accessiblepopups.h"

#include <QAccessible>
#include <QAccessibleApplication>
#include <QApplication>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// The program's root on the bus: its windows as before, then every pop-up that is open. Qt leaves
// pop-ups out of the program's children, so an open menu could only be met through its events.
class ProgramWithPopups : public QAccessibleApplication {
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(openPopups().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QWidget*> popups = openPopups();
        return index - windows < popups.size() ? QAccessible::queryAccessibleInterface(popups[index - windows])
                                               : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (const int index = QAccessibleApplication::indexOfChild(child); index >= 0)
            return index;
        const int popup = child ? int(openPopups().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
        return popup < 0 ? -1 : QAccessibleApplication::childCount() + popup;
    }

private:
    static QList<QWidget*> openPopups()
    {
        QList<QWidget*> popups;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() == Qt::Popup)
                popups.append(w);
        return popups;
    }
};

QAccessibleInterface* programWithPopups(const QString& className, QObject* object)
{
    if (object == qApp && className == "QApplication"_L1)
        return new ProgramWithPopups;
    return nullptr;
}

} // namespace

void makePopupsAccessible()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(programWithPopups);
    installed = true;
}

} // namespace tavrin
