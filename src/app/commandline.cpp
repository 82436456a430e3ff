#include "commandline.h"

#include "demo/demoshop.h"
#include "maintenance/bookcheck.h"
#include "maintenance/shopcreation.h"
#include "store/clock.h"
#include "store/dialect.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine c;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        auto folderArgument = [&](QString& into) {
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(u"--"_s)) {
                c.error = a + u" needs a folder"_s;
                return;
            }
            into = arguments[++i];
        };
        if (a == u"--home"_s)
            folderArgument(c.home);
        else if (a == u"--new-shop"_s)
            folderArgument(c.newShop);
        else if (a == u"--check-shop"_s)
            folderArgument(c.checkShop);
        else if (a == u"--server"_s)
            folderArgument(c.server);
        else if (a == u"--demo"_s)
            c.demo = true;
        else
            c.error = u"unknown argument: "_s + a;
        if (!c.error.isEmpty())
            return c;
    }
    if (c.demo && c.newShop.isEmpty())
        c.error = u"--demo goes with --new-shop"_s;
    if (!c.server.isEmpty() && c.newShop.isEmpty())
        c.error = u"--server goes with --new-shop"_s;
    return c;
}

QString usageText()
{
    return u"usage: tavrin [--home DIR]\n"
           u"       tavrin --new-shop DIR [--server postgresql://user@host:port/dbname] [--demo]\n"
           u"       tavrin --check-shop DIR\n"_s;
}

int runNewShop(const CommandLine& command, const QString& shippedFolder, QStringList& out, QStringList& err)
{
    QStringList report;
    QString error;
    const ShopFiller fill = command.demo ? ShopFiller(fillDemoShop) : ShopFiller();
    if (!createShop(command.newShop, shippedFolder, fill, &report, &error, command.server)) {
        err << u"tavrin: "_s + error;
        return 1;
    }
    out << u"new shop in "_s + command.newShop;
    for (const QString& line : std::as_const(report))
        out << u"  "_s + line;
    return 0;
}

int runCheckShop(const QString& folder, QStringList& out, QStringList& err)
{
    // Reads only: the shop is opened read-only and nothing of it changes.
    const QString location = shopLocation(ShopFolder(folder));
    if (dialect::looksLikeServerAddress(location))
        dialect::keepServerPasswordOutOfCoreFiles();
    QString why;
    auto db = ShopDatabase::open(location, nullptr, ShopDatabase::Access::ReadOnly, &why);
    if (!db) {
        err << u"tavrin: cannot open the shop database "_s + dialect::withoutPassword(location) +
                   (why.isEmpty() ? QString() : u": "_s + dialect::withoutPassword(why));
        return 2;
    }
    const BookCheck check = checkBooks(*db, Clock::now());
    out << bookCheckReport(check);
    return check.addsUp() ? 0 : 1;
}

} // namespace tavrin
