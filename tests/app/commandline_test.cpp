#include "app/commandline.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

TEST(CommandLine, ReadsTheThreeForms)
{
    struct Case {
        QStringList args;
        QString home;
        QString newShop;
        bool demo;
        bool error;
    };
    const Case cases[] = {
        {{}, {}, {}, false, false},
        {{u"--home"_s, u"/srv/shop"_s}, u"/srv/shop"_s, {}, false, false},
        {{u"--new-shop"_s, u"/tmp/s"_s}, {}, u"/tmp/s"_s, false, false},
        {{u"--new-shop"_s, u"/tmp/s"_s, u"--demo"_s}, {}, u"/tmp/s"_s, true, false},
        {{u"--demo"_s}, {}, {}, true, true},
        {{u"--home"_s}, {}, {}, false, true},
        {{u"--home"_s, u"--demo"_s}, {}, {}, false, true},
        {{u"--verbose"_s}, {}, {}, false, true},
        {{u"--new-shop"_s, u"/tmp/s"_s, u"--server"_s, u"postgresql://o@db/shop"_s}, {}, u"/tmp/s"_s, false, false},
        {{u"--server"_s, u"postgresql://o@db/shop"_s}, {}, {}, false, true},
        {{u"--new-shop"_s, u"/tmp/s"_s, u"--server"_s}, {}, {}, false, true},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(QStringList{u"tavrin"_s} + c.args);
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(!line.error.isEmpty(), c.error) << what;
        if (!c.error) {
            EXPECT_EQ(line.home, c.home) << what;
            EXPECT_EQ(line.newShop, c.newShop) << what;
            EXPECT_EQ(line.demo, c.demo) << what;
        }
    }
}

} // namespace
} // namespace tavrin
