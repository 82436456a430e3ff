#include "app/application.h"
#include "app/commandline.h"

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
    if (!command.newShop.isEmpty() || !command.checkShop.isEmpty()) {
        QCoreApplication core(argc, argv);
        QStringList out;
        QStringList err;
        const int status = command.newShop.isEmpty()
                               ? tavrin::runCheckShop(command.checkShop, out, err)
                               : tavrin::runNewShop(command, QCoreApplication::applicationDirPath(), out, err);
        for (const QString& line : std::as_const(out))
            std::printf("%s\n", qPrintable(line));
        for (const QString& line : std::as_const(err))
            std::fprintf(stderr, "%s\n", qPrintable(line));
        return status;
    }
    QApplication app(argc, argv);
    const QString home = command.home.isEmpty() ? QCoreApplication::applicationDirPath() : command.home;
    return tavrin::runApplication(home);
}
