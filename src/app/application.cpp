#include "application.h"

#include "appcontext.h"
#include "demo/demoshop.h"
#include "loginwindow.h"
#include "maintenance/backup.h"
#include "maintenance/newshopwindow.h"
#include "maintenance/skins.h"
#include "mainwindow.h"
#include "singleinstance.h"
#include "ui/accessiblepopups.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

void installChineseTranslation()
{
    auto* translator = new QTranslator(qApp);
    if (translator->load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

int runApplication(const QString& startFolder, const QString& shippedFolder, const QString& rememberIn)
{
    installChineseTranslation();
    makePopupsAccessible();
    QApplication::setQuitOnLastWindowClosed(false);
    QString home = startFolder;
    // The first start: no database error, but a window that makes the shop or finds it.
    if (!holdsShop(ShopFolder(home))) {
        NewShopWindow first(home, shippedFolder, fillDemoShop);
        if (first.exec() != QDialog::Accepted)
            return 0;
        home = first.programFolder();
        if (home != startFolder && !rememberIn.isEmpty() && !rememberProgramFolder(rememberIn, home))
            showMessage(u"无法记住店铺文件夹，下次启动请用 --home 指定："_s + home, MessageIcon::Warning);
    }
    AppContext context(home);
    applySkin(context.folder, context.settings.read(keys::skin));

    // The mode is read once, before the first-start values are written.
    context.session.mode = operatingModeFromSetting(context.settings.read(keys::mode));
    SingleInstance instance(context.folder.root());
    if (const auto outcome = instance.acquire(); outcome != SingleInstance::Outcome::Acquired) {
        // The running program brings its window to the front (also from the tray or minimised).
        if (outcome == SingleInstance::Outcome::HeldByAnother && instance.askRunningToShow())
            return 0;
        showMessage(instance.refusal(outcome));
        return 1;
    }

    const QString location = shopLocation(context.folder);
    if (dialect::looksLikeServerAddress(location))
        dialect::keepServerPasswordOutOfCoreFiles();
    QString why;
    context.db = ShopDatabase::open(location, nullptr, ShopDatabase::Access::ReadWrite, &why);
    if (!context.db) {
        // A server can fail for many reasons the owner can mend: the second line tells which.
        showMessage(dialect::looksLikeServerAddress(location) && !why.isEmpty()
                        ? u"连接数据库失败！！！\n"_s + dialect::withoutPassword(why)
                        : u"连接数据库失败！！！"_s);
        return 1;
    }
    // A damaged file takes no booking; the owner learns it now, with the copy to restore.
    if (context.db->damaged())
        showMessage(damagedShopMessage(context.folder, context.settings), MessageIcon::Error);
    MainWindow window(context);
    instance.listen([&window] {
        window.showMaximized();
        window.raise();
        window.activateWindow();
    });
    {
        LoginWindow login(*context.db, context.session, context.initialOwnerPassword(), &window);
        if (login.exec() != QDialog::Accepted)
            return 0;
    }
    // The first start's settings (the sort among them) are written before the goods list is filled.
    if (context.settings.isFreshInstallation())
        context.settings.writeFreshInstallationValues();
    if (!window.restore())
        return 1;
    window.applyLoginState();
    context.session.shopName = context.db->shopName();
    window.setWindowTitle(u"["_s + context.session.shopName + u"]Tavrin"_s);
    window.showMaximized();
    return QApplication::exec();
}

} // namespace tavrin
