/*
 * Finds and starts common desktop helper programs and opens web pages in the browser. The program
 * lists give the order in which programs are tried. firstInstalled searches the executable path
 * for each program in turn, and startFirstInstalled launches the first one found, detached and
 * with no arguments, so nothing waits on it.
 */
#include "desktop.h"

#include "maintenance/aboutwindow.h"
#include "ui/messagebox.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

QStringList calculatorPrograms()
{
    return {u"gnome-calculator"_s, u"kcalc"_s, u"mate-calc"_s, u"galculator"_s, u"qalculate-gtk"_s, u"xcalc"_s};
}

QStringList editorPrograms()
{
    return {u"gnome-text-editor"_s, u"gedit"_s,  u"kate"_s, u"kwrite"_s, u"mousepad"_s, u"pluma"_s, u"xed"_s,
            u"featherpad"_s,        u"leafpad"_s};
}

QString firstInstalled(const QStringList& programs)
{
    for (const QString& program : programs) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void startFirstInstalled(const QStringList& programs)
{
    const QString path = firstInstalled(programs);
    // When no program of the list is found, nothing starts and nothing is reported.
    if (!path.isEmpty())
        QProcess::startDetached(path, {});
}

void openPage(const QString& address, QWidget* parent)
{
    if (!isWebAddress(address)) {
        showMessage(
            u"没有设置这个网页的网址。\n可以在 skine\\sinfo.ini 中设置 homepage（官方网站）和 feedback（问题反馈）。"_s,
            MessageIcon::Information, QMessageBox::Ok, kDefaultMessageTitle, parent);
        return;
    }
    // The address is trimmed before it is opened, so spaces around the set address are dropped.
    QDesktopServices::openUrl(QUrl(address.trimmed()));
}

} // namespace tavrin
