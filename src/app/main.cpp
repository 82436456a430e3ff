#include "app/application.h"
#include "app/commandline.h"
#include "demo/demoshop.h"
#include "maintenance/bookcheck.h"
#include "maintenance/shopcreation.h"
#include "store/clock.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const tavrin::CommandLine command = tavrin::parseCommandLine(arguments);
    if (!command.error.isEmpty()) {
        std::fprintf(stderr, "%s\n%s", qPrintable(command.error), qPrintable(tavrin::usageText()));
        return 2;
    }
    if (!command.newShop.isEmpty()) {
        QCoreApplication core(argc, argv);
        QStringList report;
        QString error;
        const tavrin::ShopFiller fill = command.demo ? tavrin::ShopFiller(tavrin::fillDemoShop) : tavrin::ShopFiller();
        if (!tavrin::createShop(command.newShop, QCoreApplication::applicationDirPath(), fill, &report, &error,
                                command.server)) {
            std::fprintf(stderr, "tavrin: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("new shop in %s\n", qPrintable(command.newShop));
        for (const QString& line : report)
            std::printf("  %s\n", qPrintable(line));
        return 0;
    }
    if (!command.checkShop.isEmpty()) {
        // Reads only: the shop is opened read-only and nothing of it changes.
        QCoreApplication core(argc, argv);
        const QString path = tavrin::shopLocation(tavrin::ShopFolder(command.checkShop));
        auto db = tavrin::ShopDatabase::open(path, nullptr, tavrin::ShopDatabase::Access::ReadOnly);
        if (!db) {
            std::fprintf(stderr, "tavrin: cannot open the shop database %s\n", qPrintable(path));
            return 2;
        }
        const tavrin::BookCheck check = tavrin::checkBooks(*db, tavrin::Clock::now());
        for (const QString& line : tavrin::bookCheckReport(check))
            std::printf("%s\n", qPrintable(line));
        return check.addsUp() ? 0 : 1;
    }
    QApplication app(argc, argv);
    const QString home = command.home.isEmpty() ? QCoreApplication::applicationDirPath() : command.home;
    return tavrin::runApplication(home);
}
