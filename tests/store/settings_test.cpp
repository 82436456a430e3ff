#include "reliability/mounts.h"
#include "store/settings.h"
#include "store/words.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { QDir(dir.path()).mkdir(u"skine"_s); }
    QString path() const { return dir.filePath(u"skine/sinfo.ini"_s); }
    void writeRaw(const QByteArray& bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray raw() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(SettingsFile, WithoutAFileEveryKeyIsAbsent)
{
    const Settings s(path());
    for (const char16_t* key : {keys::skin, keys::mode, keys::sortColumn, keys::printReceipt, keys::autoBackupDays})
        EXPECT_EQ(s.read(key), QString());
    EXPECT_FALSE(s.isTrue(keys::printReceipt));
    EXPECT_TRUE(s.isFreshInstallation());
}

TEST_F(SettingsFile, FreshInstallationValuesAreWrittenOnceInOrder)
{
    const Settings s(path());
    s.writeFreshInstallationValues();
    EXPECT_EQ(fromLocal8(raw()), u"[user]\r\nskine=MSN.she\r\npri=假\r\npriA=假\r\nbak=10\r\nqindin=假\r\n"
                                 u"gkc=真\r\nkc=真\r\nbt=真\r\npai=1\r\nmoshi=1\r\n"_s);
    EXPECT_FALSE(s.isFreshInstallation());
    EXPECT_EQ(s.read(keys::salesSummary), QString());
    EXPECT_EQ(s.read(keys::autoBackup), QString());
}

TEST_F(SettingsFile, AShippedFileWithOnlyTheOwnerPasswordIsStillFresh)
{
    writeRaw("[user]\r\ninitpwd=168\r\n");
    EXPECT_TRUE(Settings(path()).isFreshInstallation());
}

TEST_F(SettingsFile, TextIsKeptInTheLocalCodePage)
{
    const Settings s(path());
    s.write(keys::skin, u"中国红.she"_s);
    EXPECT_TRUE(raw().contains(toLocal8(u"中国红.she"_s)));
    EXPECT_EQ(s.read(keys::skin), u"中国红.she"_s);
    s.write(keys::printReceipt, kTrue);
    EXPECT_TRUE(raw().contains("pri=\xD5\xE6"));
}

TEST_F(SettingsFile, ReadsLikeAPrivateProfile)
{
    writeRaw("; comment\r\n[other]\r\nmoshi=9\r\n[USER]\r\n  MOSHI = 2 \r\nmoshi=3\r\npai=\"6\"\r\nbad line\r\n"
             "[user]\r\nkc=\xD5\xE6\r\n");
    const Settings s(path());
    EXPECT_EQ(s.read(u"moshi"), u"2"_s); // case-insensitive, first match, trimmed, right section
    EXPECT_EQ(s.read(u"pai"), u"6"_s);   // quotes stripped
    EXPECT_EQ(s.read(u"kc"), QString()); // only the first section named user counts
    EXPECT_EQ(s.read(u"absent"), QString());
}

TEST_F(SettingsFile, WritingReplacesInPlaceOrAppendsToTheSection)
{
    writeRaw("[user]\nmoshi=1\npai=1\n\n[other]\nx=1\n");
    const Settings s(path());
    s.write(keys::mode, u"2"_s);
    s.write(keys::autoBackupDays, u"30"_s);
    EXPECT_EQ(raw(), QByteArray("[user]\nmoshi=2\npai=1\nautobakdata=30\n\n[other]\nx=1\n"));
}

TEST_F(SettingsFile, WritingCreatesTheFileButNotTheFolder)
{
    const Settings inMissingFolder(dir.filePath(u"nowhere/sinfo.ini"_s));
    inMissingFolder.write(keys::mode, u"2"_s); // fails silently
    EXPECT_EQ(inMissingFolder.read(keys::mode), QString());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"nowhere"_s)));
}

// Read-only by its permissions, and for root, whom permissions do not stop, by a read-only bind
// mount over the file as well.
TEST_F(SettingsFile, AReadOnlyFileKeepsItsValues)
{
    writeRaw("[user]\r\nmoshi=1\r\n");
    QFile::setPermissions(path(), QFile::ReadOwner);
    std::optional<test::Mount> readOnly;
    if (geteuid() == 0) {
        readOnly.emplace(test::Mount::readOnly(path()));
        if (readOnly->failed())
            GTEST_SKIP() << readOnly->why().toStdString();
    }
    const Settings s(path());
    s.write(keys::mode, u"2"_s);
    EXPECT_EQ(s.read(keys::mode), u"1"_s);
    EXPECT_EQ(raw(), QByteArray("[user]\r\nmoshi=1\r\n"));
    EXPECT_EQ(QDir(dir.filePath(u"skine"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"sinfo.ini"_s});
    readOnly.reset();
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(SettingsFile, ValuesStaySingleLine)
{
    const Settings s(path());
    s.write(keys::manualBackupFolder, u"/tmp/a\nmoshi=2"_s);
    EXPECT_EQ(s.read(keys::mode), QString());
    EXPECT_EQ(s.read(keys::manualBackupFolder), u"/tmp/a moshi=2"_s);
}

TEST_F(SettingsFile, NoCachingBetweenReads)
{
    const Settings s(path());
    s.write(keys::sortColumn, u"1"_s);
    writeRaw("[user]\r\npai=10\r\n");
    EXPECT_EQ(s.read(keys::sortColumn), u"10"_s);
}

} // namespace
} // namespace tavrin
