#include "app/commandline.h"
#include "store/settings.h"
#include "store/shopfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <cstdlib>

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

// A program folder whose settings name a server database by the address given.
struct ServerShopFolder {
    explicit ServerShopFolder(const QString& address)
    {
        QDir().mkpath(folder.skinFolder());
        Settings(folder.settings()).write(keys::database, address);
    }
    QTemporaryDir dir;
    ShopFolder folder{dir.path()};
};

TEST(CommandLine, NoOutputShowsThePasswordOfAServerAddress)
{
    const char16_t* addresses[] = {
        u"postgresql://owner:Ge-heim@db.local/shop",
        u"postgresql://owner:Ge-heim@db.local:99999/shop",
        u"postgres://owner:Ge/heim@db.local:99999/shop",
        u"postgresql://owner:Ge-heim@db.local/shop?sslmode=disable",
    };
    for (const char16_t* text : addresses) {
        const QString address = QString::fromUtf16(text);
        ServerShopFolder checked(address);
        QStringList out;
        QStringList err;
        EXPECT_EQ(runCheckShop(checked.folder.root(), out, err), 2) << address.toStdString();
        EXPECT_FALSE(err.isEmpty());

        QTemporaryDir target;
        const QString newShop = target.filePath(u"shop"_s);
        const CommandLine command = parseCommandLine({u"tavrin"_s, u"--new-shop"_s, newShop, u"--server"_s, address});
        ASSERT_TRUE(command.error.isEmpty());
        EXPECT_EQ(runNewShop(command, checked.dir.path(), out, err), 1);
        EXPECT_FALSE(QFileInfo::exists(newShop)) << address.toStdString();

        const QString shown = (out + err).join(u'\n');
        EXPECT_FALSE(shown.contains(u"heim"_s)) << shown.toStdString();
    }
}

TEST(CommandLine, CheckingAServerShopKeepsTheProcessOutOfCoreFiles)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 1)
                std::_Exit(2);
            {
                ServerShopFolder checked(u"postgresql://owner@127.0.0.1:1/shop?connect_timeout=2"_s);
                QStringList out;
                QStringList err;
                runCheckShop(checked.folder.root(), out, err);
            }
            std::_Exit(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tavrin
