// The barcodes of the articles: a table of our own beside the eight, on both kinds of database.
#include "store/shopdatabase.h"
#include "testsupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::EitherStore;
using tavrin::test::ShopFixture;
using tavrin::test::StoreKind;

namespace tavrin {
namespace {

// Parameterised by store kind, so every test runs once on the file store and once on the server
// store.
class Barcodes : public EitherStore {
protected:
    // Adds an article of the given name and checks its id is positive, so the codes added
    // afterwards point at a real row.
    qint64 article(const QString& name)
    {
        const qint64 id = db().insertArticle({u"饮料"_s, name, u"3"_s, 0, u"罐"_s, {}});
        EXPECT_GT(id, 0);
        return id;
    }
};

TEST_P(Barcodes, ACodeBelongsToOneArticleAndAnArticleHasSeveral)
{
    const qint64 cola = article(u"可乐"_s);
    const qint64 tea = article(u"冰红茶"_s);
    ASSERT_TRUE(db().addBarcode(u"6901234567892"_s, cola));
    ASSERT_TRUE(db().addBarcode(u"6901234567885"_s, cola));
    ASSERT_TRUE(db().addBarcode(u"96385074"_s, tea));
    // barcodesOf lists the codes in code order, not in the order they were added.
    EXPECT_EQ(db().barcodesOf(cola), QStringList({u"6901234567885"_s, u"6901234567892"_s}));
    EXPECT_EQ(db().articleOfBarcode(u"96385074"_s), tea);
    // An unknown code maps to 0, not to a failure.
    EXPECT_EQ(db().articleOfBarcode(u"123"_s), 0);
    // The key refuses a second article for a code, and nothing changes.
    EXPECT_FALSE(db().addBarcode(u"6901234567892"_s, tea));
    EXPECT_EQ(db().articleOfBarcode(u"6901234567892"_s), cola);
    EXPECT_TRUE(db().deleteBarcode(u"6901234567885"_s));
    EXPECT_FALSE(db().deleteBarcode(u"6901234567885"_s)) << "deleting a code nobody carries changes no row";
    EXPECT_EQ(db().barcodesOf(cola), QStringList({u"6901234567892"_s}));
}

TEST_P(Barcodes, DeletingAnArticleTakesItsCodesAllOrNothing)
{
    const qint64 cola = article(u"可乐"_s);
    const qint64 tea = article(u"冰红茶"_s);
    ASSERT_TRUE(db().addBarcode(u"6901234567892"_s, cola));
    ASSERT_TRUE(db().addBarcode(u"96385074"_s, tea));

    // With the deletion made to fail, the article and its codes both survive. With no fault,
    // deleting the article also removes its codes.
    db().setFaultHook([](QStringView op) { return op == u"deleteArticle"_s; });
    EXPECT_FALSE(db().deleteArticle(cola));
    db().setFaultHook({});
    EXPECT_TRUE(db().article(cola));
    EXPECT_EQ(db().barcodesOf(cola), QStringList({u"6901234567892"_s})) << "a failed deletion keeps the codes";

    ASSERT_TRUE(db().deleteArticle(cola));
    EXPECT_EQ(db().articleOfBarcode(u"6901234567892"_s), 0);
    EXPECT_EQ(db().articleOfBarcode(u"96385074"_s), tea);

    // Deleting every article removes the codes of the remaining article too.
    ASSERT_TRUE(db().deleteAllArticles());
    EXPECT_EQ(db().articleOfBarcode(u"96385074"_s), 0);
}

TEST_P(Barcodes, CodesOfNoArticleAreFound)
{
    const qint64 cola = article(u"可乐"_s);
    ASSERT_TRUE(db().addBarcode(u"6901234567892"_s, cola));
    // addBarcode accepts an article id that has no row. barcodesOfNoArticle then reports that code
    // paired with the missing id.
    ASSERT_TRUE(db().addBarcode(u"ABC-1"_s, cola + 100));
    const auto lost = db().barcodesOfNoArticle();
    ASSERT_TRUE(lost);
    ASSERT_EQ(lost->size(), 1);
    EXPECT_EQ(lost->first().first, u"ABC-1"_s);
    EXPECT_EQ(lost->first().second, cola + 100);
}

TEST_P(Barcodes, CodesGoIntoBackupsAndComeBackWithTheirRestore)
{
    const qint64 cola = article(u"可乐"_s);
    ASSERT_TRUE(db().addBarcode(u"6901234567892"_s, cola));
    QTemporaryDir dir;
    const QString copy = dir.filePath(u"copy.mdb"_s);
    // The copy must not contain anything foreignObjects reports. The code is then deleted, so only
    // the restore can bring it back.
    ASSERT_TRUE(db().copyTo(copy));
    EXPECT_TRUE(db().foreignObjects(copy).isEmpty()) << db().foreignObjects(copy).join(u", "_s).toStdString();
    ASSERT_TRUE(db().deleteBarcode(u"6901234567892"_s));

    // A server store restores by replacing its rows from the copy, while a file store rebuilds the
    // copy into a new file that is then opened.
    if (f->server) {
        ASSERT_TRUE(db().replaceRowsFrom(copy));
        EXPECT_EQ(db().articleOfBarcode(u"6901234567892"_s), cola);
    } else {
        const QString rebuilt = dir.filePath(u"rebuilt.mdb"_s);
        ASSERT_TRUE(ShopDatabase::rebuildFile(copy, rebuilt));
        const auto restored = ShopDatabase::open(rebuilt);
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->articleOfBarcode(u"6901234567892"_s), cola);
    }
}

// storeKindName gives each instantiation a readable suffix in the test names.
INSTANTIATE_TEST_SUITE_P(BothStores, Barcodes, ::testing::Values(StoreKind::File, StoreKind::Server),
                         tavrin::test::storeKindName);

// A shop file made before the table of codes: it is read as it is and gets the table when it is
// opened for writing; its copies restore with no codes.
TEST(OlderShopFile, GetsTheTableOfCodesWhenOpened)
{
    ShopFixture f;
    ASSERT_TRUE(f.db);
    // The store's own connection is released first so the raw connection can drop the table.
    f.db.reset();
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        raw.setDatabaseName(f.path());
        ASSERT_TRUE(raw.open());
        QSqlQuery q(raw);
        ASSERT_TRUE(q.exec(u"DROP TABLE 商品条码"_s));
        raw.close();
    }
    QSqlDatabase::removeDatabase(connection);

    // checkFile and rebuildFile both accept a file that lacks the code table.
    EXPECT_TRUE(ShopDatabase::checkFile(f.path(), true));
    QTemporaryDir dir;
    const QString rebuilt = dir.filePath(u"rebuilt.mdb"_s);
    ASSERT_TRUE(ShopDatabase::rebuildFile(f.path(), rebuilt)) << "a restore of an older copy";

    {
        // A read-only open does not add the table, yet it reads the file as having no lost codes.
        const auto reading = ShopDatabase::open(f.path(), nullptr, ShopDatabase::Access::ReadOnly);
        ASSERT_TRUE(reading);
        const auto lost = reading->barcodesOfNoArticle();
        ASSERT_TRUE(lost) << "the check of the books reads an older file as it is";
        EXPECT_TRUE(lost->isEmpty());
    }
    // A writable open makes codes usable, and afterwards the file holds nothing foreignObjects
    // reports.
    const auto db = ShopDatabase::open(f.path());
    ASSERT_TRUE(db);
    const qint64 id = db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 0, {}, {}});
    EXPECT_TRUE(db->addBarcode(u"6901234567892"_s, id));
    EXPECT_EQ(db->articleOfBarcode(u"6901234567892"_s), id);
    EXPECT_TRUE(db->foreignObjects().isEmpty());
}

} // namespace
} // namespace tavrin
