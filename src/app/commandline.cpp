#include "commandline.h"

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

} // namespace tavrin
