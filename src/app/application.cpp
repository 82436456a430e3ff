#include "application.h"

#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

void installChineseTranslation()
{
    auto* translator = new QTranslator(qApp);
    if (translator->load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

int runApplication(const QString& home)
{
    installChineseTranslation();
    const ShopFolder folder(home);
    auto db = ShopDatabase::open(folder.database());
    if (!db) {
        showMessage(u"连接数据库失败！！！"_s);
        return 1;
    }
    const Settings settings(folder.settings());
    if (settings.isFreshInstallation())
        settings.writeFreshInstallationValues();
    QMainWindow window;
    window.setWindowTitle(u"["_s + db->shopName() + u"]Tavrin"_s);
    window.setCentralWidget(new QLabel(db->shopName(), &window));
    window.showMaximized();
    return QApplication::exec();
}

} // namespace tavrin
