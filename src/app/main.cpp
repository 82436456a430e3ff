/*
 * Starts the program from the command line. A parse error prints the error and usage on standard
 * error and exits with 2. Help and version print and exit with 0. The shop-creation and shop-check
 * commands run without windows and return their own status. Otherwise a home folder is chosen: the
 * one given on the command line; or, for an installed program, a remembered folder that still
 * holds a shop; or else the installation's program folder under the user's data location. The
 * windowed application then runs there.
 */
#include "app/application.h"
#include "app/commandline.h"
#include "store/shopfolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[])
{
    // The user's data folder is ~/.local/share/Tavrin: no organisation folder above it.
    QCoreApplication::setApplicationName(u"Tavrin"_s);
    QCoreApplication::setApplicationVersion(tavrin::versionText());
    QStringList arguments;
    // Each argument is decoded with the local 8-bit encoding, including the program name at index
    // 0.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const tavrin::CommandLine command = tavrin::parseCommandLine(arguments);
    if (!command.error.isEmpty()) {
        std::fprintf(stderr, "tavrin: %s\n\n%s", qPrintable(command.error), qPrintable(tavrin::usageText()));
        return 2;
    }
    if (command.help) {
        std::printf("%s", qPrintable(tavrin::usageText()));
        return 0;
    }
    if (command.version) {
        std::printf("%s\n", qPrintable(tavrin::versionText()));
        return 0;
    }
    // When both commands are given, creating a shop wins, because the check runs only when newShop
    // is empty.
    if (!command.newShop.isEmpty() || !command.checkShop.isEmpty()) {
        // A core application without windows is enough here; it is needed so applicationDirPath
        // can find the installation.
        QCoreApplication core(argc, argv);
        const tavrin::Installation installation(QCoreApplication::applicationDirPath());
        QStringList out;
        QStringList err;
        const int status = command.newShop.isEmpty()
                               ? tavrin::runCheckShop(command.checkShop, out, err)
                               : tavrin::runNewShop(command, installation.shippedFolder(), out, err);
        // All output lines are printed before any error lines, so the two streams are never
        // interleaved.
        for (const QString& line : std::as_const(out))
            std::printf("%s\n", qPrintable(line));
        for (const QString& line : std::as_const(err))
            std::fprintf(stderr, "%s\n", qPrintable(line));
        return status;
    }
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(u"tavrin"_s);
    const tavrin::Installation installation(QCoreApplication::applicationDirPath());
    // An installed program keeps the folder of an existing shop the owner chose at the first start.
    const QString remembered =
        installation.installed() && command.home.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/tavrin.ini"_s
            : QString();
    // A folder given on the command line is used as given, with no check that it holds a shop.
    QString home = command.home;
    if (home.isEmpty()) {
        home = installation.programFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        // A remembered folder is used only if it still holds a shop; otherwise the default program
        // folder stays.
        const QString chosen = remembered.isEmpty() ? QString() : tavrin::rememberedProgramFolder(remembered);
        if (!chosen.isEmpty() && tavrin::holdsShop(tavrin::ShopFolder(chosen)))
            home = chosen;
    }
    // An installed program brings the files of a newer package into the shop, never over the owner's.
    if (installation.installed() && tavrin::holdsShop(tavrin::ShopFolder(home))) {
        QString error;
        // A failed copy is only reported, and the program still starts with the shop as it is.
        if (!tavrin::copyMissingShippedFiles(installation.shippedFolder(), tavrin::ShopFolder(home), &error))
            std::fprintf(stderr, "tavrin: %s\n", qPrintable(error));
    }
    return tavrin::runApplication(home, installation.shippedFolder(), remembered);
}
