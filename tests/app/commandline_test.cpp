#include "app/commandline.h"
#include "store/settings.h"
#include "store/shopfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <algorithm>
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

TEST(CommandLine, HelpVersionAndUnknownOptions)
{
    struct Case {
        QStringList args;
        bool help;
        bool version;
        bool error;
    };
    const Case cases[] = {
        {{u"--help"_s}, true, false, false},
        {{u"-h"_s}, true, false, false},
        {{u"--version"_s}, false, true, false},
        {{u"-v"_s}, false, true, false},
        {{u"--home"_s, u"/srv/shop"_s, u"--version"_s}, false, true, false},
        {{u"-x"_s}, false, false, true},
        {{u"--helpme"_s}, false, false, true},
        {{u"shop"_s}, false, false, true},
        {{u"--check-shop"_s, u"/srv/shop"_s, u"--home"_s}, false, false, true},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(QStringList{u"tavrin"_s} + c.args);
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(!line.error.isEmpty(), c.error) << what << ": " << line.error.toStdString();
        EXPECT_EQ(line.help, c.help) << what;
        EXPECT_EQ(line.version, c.version) << what;
    }
    EXPECT_EQ(parseCommandLine({u"tavrin"_s, u"--check-shop"_s, u"/srv/shop"_s}).checkShop, u"/srv/shop"_s);
}

TEST(CommandLine, UsageHasALinePerOptionAndTheVersionIsTheProjects)
{
    const QStringList lines = usageText().split(u'\n');
    for (const QString& option :
         {u"--home"_s, u"--new-shop"_s, u"--server"_s, u"--demo"_s, u"--check-shop"_s, u"--version"_s, u"--help"_s}) {
        // An option's line begins with it (after its short form); descriptions may name it too.
        const QRegularExpression optionLine(u"^\\s+(-\\w, )?"_s + option + u"\\b"_s);
        const auto count = std::count_if(lines.begin(), lines.end(),
                                         [&](const QString& line) { return optionLine.match(line).hasMatch(); });
        EXPECT_EQ(count, 1) << option.toStdString() << "\n" << usageText().toStdString();
    }
    EXPECT_TRUE(usageText().startsWith(u"Usage: tavrin"_s));
    EXPECT_EQ(versionText(), u"tavrin "_s + QStringLiteral(TAVRIN_VERSION));
}

// A folder laid out like the package's share/tavrin.
struct ShippedFolder {
    ShippedFolder()
    {
        QDir().mkpath(dir.filePath(u"skine"_s));
        write(u"pri.grd"_s, "shipped template");
        write(u"skine/sinfo.ini"_s, "[a]\nb=1\n");
        write(u"skine/中国红.she"_s, "shipped skin");
    }
    void write(const QString& name, const QByteArray& text)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QTemporaryDir dir;
};

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(Installation, ShippedFilesArriveWhereMissingAndNeverOverTheOwners)
{
    ShippedFolder shipped;
    QTemporaryDir shop;
    const ShopFolder folder(shop.path());
    EXPECT_FALSE(holdsShop(folder));
    QDir().mkpath(folder.skinFolder());
    QFile changed(folder.file(u"pri.grd"));
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    changed.write("the owner's template");
    changed.close();

    QString error;
    ASSERT_TRUE(copyMissingShippedFiles(shipped.dir.path(), folder, &error)) << error.toStdString();
    EXPECT_EQ(contents(folder.file(u"pri.grd")), "the owner's template");
    EXPECT_EQ(contents(folder.file(u"skine/中国红.she")), "shipped skin");
    EXPECT_EQ(contents(folder.settings()), "[a]\nb=1\n");
    EXPECT_TRUE(holdsShop(folder));

    // A second start copies nothing over what is there now.
    QFile skin(folder.file(u"skine/中国红.she"));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly | QIODevice::Truncate));
    skin.write("changed skin");
    skin.close();
    ASSERT_TRUE(copyMissingShippedFiles(shipped.dir.path(), folder, &error));
    EXPECT_EQ(contents(folder.file(u"skine/中国红.she")), "changed skin");
}

TEST(Installation, InstalledProgramKeepsTheShopInTheUsersDataFolder)
{
    const Installation installed(u"/usr/bin"_s);
    EXPECT_TRUE(installed.installed());
    EXPECT_EQ(installed.shippedFolder(), u"/usr/share/tavrin"_s);
    EXPECT_EQ(installed.programFolder(u"/home/a/.local/share/Tavrin"_s), u"/home/a/.local/share/Tavrin"_s);

    QTemporaryDir buildTree;
    const Installation built(buildTree.path());
    EXPECT_FALSE(built.installed());
    EXPECT_EQ(built.shippedFolder(), buildTree.path());
    EXPECT_EQ(built.programFolder(u"/home/a/.local/share/Tavrin"_s), buildTree.path());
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
