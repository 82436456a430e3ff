/*
 * Turns the program's arguments into a CommandLine and runs the two commands that end without a
 * window. Options holds the option definitions; parseCommandLine and usageText each build their
 * own parser from it, so the help text lists the same options that are parsed. parseCommandLine
 * stops at the first value error it meets. runNewShop and runCheckShop take the parsed result, put
 * their lines into out and err rather than printing them, and return the exit status.
 */
#include "commandline.h"

#include "demo/demoshop.h"
#include "maintenance/bookcheck.h"
#include "maintenance/shopcreation.h"
#include "store/clock.h"
#include "store/dialect.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"

#include <QCommandLineParser>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

struct Options {
    QCommandLineOption help{{u"h"_s, u"help"_s}, u"Show this help and end."_s};
    QCommandLineOption version{{u"v"_s, u"version"_s}, u"Show the version and end."_s};
    QCommandLineOption home{u"home"_s, u"Use DIR as the program folder."_s, u"DIR"_s};
    QCommandLineOption newShop{u"new-shop"_s, u"Make a new shop in the (new or empty) folder DIR and end."_s, u"DIR"_s};
    QCommandLineOption server{u"server"_s,
                              u"With --new-shop: keep the new shop's books on this (empty) server database, "
                              u"postgresql://user@host:port/dbname."_s,
                              u"URL"_s};
    QCommandLineOption demo{u"demo"_s, u"With --new-shop: fill the new shop with the demo goods and staff."_s};
    QCommandLineOption checkShop{u"check-shop"_s,
                                 u"Check that the books of the shop in DIR add up, print what was found and end "
                                 u"(status 0 when they add up)."_s,
                                 u"DIR"_s};

    // The options are added in this order, which is also the order the help text lists them in.
    void addTo(QCommandLineParser& parser) const
    {
        parser.setApplicationDescription(u"Tavrin, the bar counter of an internet cafe."_s);
        // In this mode a single dash also starts a long option, so "-home DIR" is read as "--home
        // DIR".
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        for (const QCommandLineOption* o : {&home, &newShop, &server, &demo, &checkShop, &version, &help})
            parser.addOption(*o);
    }
};

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine c;
    const Options options;
    QCommandLineParser parser;
    options.addTo(parser);
    // QCommandLineParser skips the first argument as the program name, so an empty list is given a
    // name to skip.
    if (!parser.parse(arguments.isEmpty() ? QStringList{u"tavrin"_s} : arguments)) {
        c.error = parser.errorText();
        return c;
    }
    // No option takes a positional argument, so any one is refused, and the error names the first
    // of them.
    if (!parser.positionalArguments().isEmpty()) {
        c.error = u"unknown argument: "_s + parser.positionalArguments().constFirst();
        return c;
    }
    c.help = parser.isSet(options.help);
    c.version = parser.isSet(options.version);
    c.demo = parser.isSet(options.demo);
    // A folder that looks like the next option is a forgotten folder, not a folder named "--demo".
    const std::pair<const QCommandLineOption*, QString*> valued[] = {
        {&options.home, &c.home},
        {&options.newShop, &c.newShop},
        {&options.server, &c.server},
        {&options.checkShop, &c.checkShop},
    };
    // For example, "--home --demo" gives --home the value "--demo", and parsing ends here with
    // "--home needs a value"; "--home=" ends the same way with an empty value.
    for (const auto& [option, into] : valued) {
        if (!parser.isSet(*option))
            continue;
        *into = parser.value(*option);
        if (into->isEmpty() || into->startsWith(u"-"_s)) {
            c.error = u"--"_s + option->names().constFirst() + u" needs a value"_s;
            return c;
        }
    }
    // Help and version are answered even when the other options do not fit together.
    if (c.help || c.version)
        return c;
    // Both pairings are checked. When both fail, the --server message is set last and is the one
    // kept.
    if (c.demo && c.newShop.isEmpty())
        c.error = u"--demo goes with --new-shop"_s;
    if (!c.server.isEmpty() && c.newShop.isEmpty())
        c.error = u"--server goes with --new-shop"_s;
    return c;
}

QString usageText()
{
    const Options options;
    QCommandLineParser parser;
    options.addTo(parser);
    QString text = parser.helpText();
    // The first line names the program as it is installed, not by the path it was started from.
    const qsizetype endOfFirstLine = text.indexOf(u'\n');
    // The text before the first newline is replaced, and the newline itself is kept.
    text.replace(0, endOfFirstLine, u"Usage: tavrin [options]"_s);
    return text;
}

QString versionText()
{
    return u"tavrin "_s + QStringLiteral(TAVRIN_VERSION);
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
    // Each line of the creation report is indented beneath the "new shop in" line.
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
        // The location is also passed through withoutPassword, because a server address may carry
        // a password.
        err << u"tavrin: cannot open the shop database "_s + dialect::withoutPassword(location) +
                   (why.isEmpty() ? QString() : u": "_s + dialect::withoutPassword(why));
        // Status 2 means the shop could not be opened, 1 means the books do not add up, and 0
        // means they do.
        return 2;
    }
    const BookCheck check = checkBooks(*db, Clock::now());
    out << bookCheckReport(check);
    return check.addsUp() ? 0 : 1;
}

} // namespace tavrin
