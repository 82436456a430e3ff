#include "app/application.h"
#include "app/commandline.h"
#include "maintenance/shopcreation.h"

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
        if (!tavrin::createShop(command.newShop, QCoreApplication::applicationDirPath(), command.demo, &report,
                                &error)) {
            std::fprintf(stderr, "tavrin: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("new shop in %s\n", qPrintable(command.newShop));
        for (const QString& line : report)
            std::printf("  %s\n", qPrintable(line));
        return 0;
    }
    QApplication app(argc, argv);
    const QString home = command.home.isEmpty() ? QCoreApplication::applicationDirPath() : command.home;
    return tavrin::runApplication(home);
}
