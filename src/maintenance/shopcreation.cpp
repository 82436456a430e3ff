#include "shopcreation.h"

#include "store/clock.h"
#include "store/datetimetext.h"
#include "store/numbertext.h"
#include "store/passwords.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "store/words.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

bool copyShippedFiles(const QString& from, const ShopFolder& to, QString* error)
{
    const QDir source(from);
    QDir().mkpath(to.skinFolder());
    QDirIterator skins(source.filePath(u"skine"_s), QDir::Files);
    while (skins.hasNext()) {
        const QFileInfo f(skins.next());
        const QString target = to.skinFolder() + u'/' + f.fileName();
        QFile::remove(target);
        if (!QFile::copy(f.filePath(), target)) {
            *error = u"cannot copy "_s + f.filePath();
            return false;
        }
    }
    for (const QFileInfo& f : source.entryInfoList({u"*.grd"_s}, QDir::Files)) {
        const QString target = to.file(f.fileName());
        QFile::remove(target);
        if (!QFile::copy(f.filePath(), target)) {
            *error = u"cannot copy "_s + f.filePath();
            return false;
        }
    }
    return true;
}

struct DemoArticle {
    const char16_t* type;
    const char16_t* name;
    double price;
    double cost;
    int warning;
    const char16_t* spec;
    int warehouse;
    int bar;
};

// A small café's shelf: prices in yuan, purchase cost per piece, warning threshold, pack sizes.
const DemoArticle kDemoArticles[] = {
    {u"饮料", u"可乐(罐)", 3.00, 1.80, 12, u"24\\12", 96, 30},
    {u"饮料", u"雪碧(罐)", 3.00, 1.80, 12, u"24\\12", 72, 26},
    {u"饮料", u"红牛", 6.00, 4.20, 10, u"24\\6", 48, 20},
    {u"饮料", u"冰红茶", 3.00, 1.90, 12, u"15\\5", 60, 25},
    {u"饮料", u"绿茶", 3.00, 1.90, 12, u"15\\5", 45, 18},
    {u"饮料", u"矿泉水", 2.00, 0.80, 20, u"24\\12", 120, 40},
    {u"饮料", u"运动饮料", 5.00, 3.20, 8, u"15", 30, 12},
    {u"饮料", u"凉茶", 4.00, 2.60, 8, u"24\\12", 48, 16},
    {u"饮料", u"酸奶饮品", 5.00, 3.30, 6, u"15\\5", 30, 10},
    {u"饮料", u"咖啡(瓶)", 6.00, 4.00, 6, u"15", 15, 9},
    {u"零食", u"薯片", 6.00, 3.80, 5, u"12\\6", 24, 10},
    {u"零食", u"夹心饼干", 5.00, 3.20, 5, u"12", 24, 8},
    {u"零食", u"巧克力棒", 5.00, 3.00, 5, u"24\\12", 24, 12},
    {u"零食", u"辣条", 2.00, 1.00, 10, u"40\\20", 80, 30},
    {u"零食", u"火腿肠", 2.00, 1.10, 10, u"30\\10", 60, 24},
    {u"零食", u"雪饼", 3.00, 1.80, 5, u"20\\10", 40, 12},
    {u"零食", u"蛋黄派", 2.50, 1.50, 6, u"20\\10", 40, 15},
    {u"零食", u"瓜子", 5.00, 3.00, 5, u"10", 20, 6},
    {u"零食", u"口香糖", 2.00, 1.10, 6, u"20\\10", 40, 14},
    {u"零食", u"卤蛋", 2.00, 1.20, 8, u"30\\10", 30, 12},
    {u"泡面", u"红烧牛肉面", 5.00, 2.80, 6, u"12", 36, 12},
    {u"泡面", u"老坛酸菜面", 5.00, 2.80, 6, u"12", 36, 12},
    {u"泡面", u"香辣牛肉面", 5.00, 2.80, 6, u"12", 24, 10},
    {u"泡面", u"杯面", 7.00, 4.20, 4, u"12", 24, 8},
    {u"泡面", u"泡面加蛋", 2.00, 1.00, 5, u"30", 30, 10},
    {u"泡面", u"泡面加肠", 2.00, 1.10, 5, u"30", 30, 10},
    {u"香烟", u"红塔(软)", 10.00, 8.50, 5, u"10", 30, 8},
    {u"香烟", u"白沙(硬)", 10.00, 8.50, 5, u"10", 30, 8},
    {u"香烟", u"云烟(紫)", 12.00, 10.20, 5, u"10", 20, 6},
    {u"香烟", u"利群(新版)", 15.00, 12.80, 5, u"10", 20, 6},
    {u"香烟", u"黄金叶", 16.00, 13.60, 4, u"10", 20, 5},
    {u"香烟", u"玉溪(软)", 23.00, 19.60, 3, u"10", 10, 4},
    {u"香烟", u"打火机", 1.00, 0.40, 10, u"50", 50, 20},
    {u"游戏点卡", u"通用点卡10元", 10.00, 9.20, 3, u"", 20, 8},
    {u"游戏点卡", u"通用点卡30元", 30.00, 27.60, 3, u"", 10, 5},
    {u"游戏点卡", u"一卡通15元", 15.00, 13.80, 3, u"", 10, 5},
    {u"游戏点卡", u"一卡通50元", 50.00, 46.00, 2, u"", 5, 3},
    {u"游戏点卡", u"月卡", 30.00, 27.00, 2, u"", 6, 3},
    {u"其它", u"耳机套", 5.00, 2.00, 3, u"10", 10, 5},
    {u"其它", u"纸巾", 1.00, 0.40, 10, u"50\\10", 60, 20},
};

struct DemoStaff {
    const char16_t* name;
    const char16_t* password;
    const char16_t* phone;
    const char16_t* start;
    // Positions granted (1 to 13).
    QList<int> granted;
};

const DemoStaff kDemoStaff[] = {
    {u"小王", u"1111", u"13800000001", u"2025-03-01", {4, 5, 6, 7, 8, 9, 10, 13}},
    {u"小李", u"2222", u"13800000002", u"2026-06-15", {5, 13}},
};

// The most recent handover moment before now: shifts change at 8:00 and 20:00.
QDateTime lastShiftChange(const QDateTime& now)
{
    const QDate today = now.date();
    for (const QDateTime& t :
         {QDateTime(today, QTime(20, 0)), QDateTime(today, QTime(8, 0)), QDateTime(today.addDays(-1), QTime(20, 0))})
        if (t < now)
            return t;
    return QDateTime(today.addDays(-1), QTime(8, 0));
}

} // namespace

bool fillDemoShop(ShopDatabase& db, QStringList* report)
{
    std::mt19937 random(20261213);
    auto between = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

    ShopDatabase::Transaction tx(db);
    QList<Article> articles;
    int order = 1;
    for (const DemoArticle& a : kDemoArticles) {
        const qint64 id =
            db.insertArticle({QString::fromUtf16(a.type), QString::fromUtf16(a.name), fixedText(a.price, 2), a.warning,
                              QString::fromUtf16(a.spec), QString::number(order++)});
        if (id == 0 || !db.setTransfer(id, a.warehouse, 0, a.bar))
            return false;
        articles.append(*db.article(id));
    }
    for (const DemoStaff& s : kDemoStaff) {
        QList<bool> granted(kFlagCount, false);
        for (int p : s.granted)
            granted[p - 1] = true;
        const QString name = QString::fromUtf16(s.name);
        if (!db.insertStaff(name, QString::fromUtf16(s.password), QString::fromUtf16(s.phone), QString(),
                            QString::fromUtf16(s.start)) ||
            !db.setStaffFlags(name, flagsText(granted)))
            return false;
        if (report)
            report->append(u"staff account: "_s + name + u"  password: "_s + QString::fromUtf16(s.password));
    }

    // A week of trading: the opening purchase, then two shifts a day, each handed over with its
    // record and snapshot rows.
    const QDateTime lastChange = lastShiftChange(Clock::now());
    QDateTime shiftStart = lastChange.addDays(-7);
    const QString buyer = QString::fromUtf16(kDemoStaff[0].name);
    for (int i = 0; i < static_cast<int>(std::size(kDemoArticles)); ++i) {
        const DemoArticle& a = kDemoArticles[i];
        const qint64 pieces = a.warehouse + a.bar;
        if (!db.insertPurchase({shiftStart.addSecs(-3600 + i * 20),
                                {},
                                articles[i].type,
                                articles[i].name,
                                numberText(a.cost),
                                pieces,
                                numberText(a.cost * static_cast<double>(pieces)),
                                buyer,
                                u"仓库"_s}))
            return false;
    }
    int shift = 0;
    QString lastId;
    while (shiftStart < lastChange) {
        const QDateTime shiftEnd = shiftStart.addSecs(12 * 3600);
        const QString user = QString::fromUtf16(kDemoStaff[shift % 2].name);
        std::map<int, qint64> sold;
        double takings = 0;
        const int lines = between(12, 30);
        for (int l = 0; l < lines; ++l) {
            const int i = between(0, static_cast<int>(articles.size()) - 1);
            const qint64 quantity = between(1, 3);
            const double price = kDemoArticles[i].price;
            const QDateTime at = shiftStart.addSecs(between(60, 12 * 3600 - 60));
            if (!db.insertSale({at,
                                {},
                                articles[i].type,
                                articles[i].name,
                                quantity,
                                fixedText(price, 2),
                                numberText(price * static_cast<double>(quantity)),
                                user}))
                return false;
            sold[i] += quantity;
            takings += price * static_cast<double>(quantity);
        }
        const QString id = handoverId(shiftEnd);
        const double fees = between(300, 900);
        const double cards = between(0, 6) * 10.0;
        if (!db.insertHandoverRecord({id,
                                      shiftEnd,
                                      {},
                                      dateTimeText(shiftStart) + u" 至 "_s + dateTimeText(shiftEnd),
                                      user,
                                      numberText(fees),
                                      numberText(cards),
                                      fixedText(takings, 2),
                                      QString()}))
            return false;
        for (int i = 0; i < articles.size(); ++i) {
            const Article& a = articles[i];
            const qint64 n = sold.count(i) ? sold[i] : 0;
            const double price = kDemoArticles[i].price;
            if (!db.insertSnapshot({id, a.type, a.name, 0, a.warehouse.toLongLong(), 0, a.bar.toLongLong(), n,
                                    fixedText(price, 2), numberText(price * static_cast<double>(n))}))
                return false;
        }
        lastId = id;
        shiftStart = shiftEnd;
        ++shift;
    }
    const QString onDuty = QString::fromUtf16(kDemoStaff[shift % 2].name);
    if (!db.setCurrentShift(dateTimeText(lastChange), lastId, onDuty))
        return false;
    if (report)
        report->append(u"on duty now: "_s + onDuty);
    return tx.commit();
}

namespace {
const QString kFirstOnDuty = u"值班员"_s;
} // namespace

bool createShop(const QString& folderPath, const QString& shippedFolder, bool demo, QStringList* report, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const ShopFolder folder(folderPath);
    if (QFileInfo::exists(folder.database())) {
        *error = u"a shop database exists already: "_s + folder.database();
        return false;
    }
    if (!QDir().mkpath(folder.root()) || !QDir().mkpath(folder.autoBackupFolder()) ||
        !QDir().mkpath(folder.exitBackupFolder())) {
        *error = u"cannot create the folders in "_s + folder.root();
        return false;
    }
    if (!copyShippedFiles(shippedFolder, folder, error))
        return false;
    const QString ownerPassword = Settings(folder.settings()).read(keys::initialOwnerPassword);
    if (ownerPassword.isEmpty()) {
        *error = u"the initial owner password is missing from "_s + folder.settings();
        return false;
    }
    NewShop shop{demo ? u"星空网咖"_s : u"我的网吧"_s, demo ? QString() : kFirstOnDuty, Clock::now(), ownerPassword};
    if (!ShopDatabase::create(folder.database(), shop, error))
        return false;
    if (report)
        report->append(u"owner: BOSS  initial password: "_s + ownerPassword);
    if (!demo) {
        // The person on duty of a new shop needs an account, or the first shift could never be
        // worked or handed over. The password is made here and told once.
        const QString password = passwords::generateDigits(6);
        auto db = ShopDatabase::open(folder.database());
        if (!db || password.isEmpty() || !db->insertStaff(kFirstOnDuty, password, {}, {}, {})) {
            *error = u"cannot create the account of the person on duty"_s;
            db.reset();
            for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s})
                QFile::remove(folder.database() + suffix);
            return false;
        }
        if (report)
            report->append(u"staff account: "_s + kFirstOnDuty + u"  password: "_s + password);
    }
    if (demo) {
        auto db = ShopDatabase::open(folder.database());
        if (!db || !fillDemoShop(*db, report)) {
            *error = u"cannot fill the demo shop"_s;
            db.reset();
            for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s})
                QFile::remove(folder.database() + suffix);
            return false;
        }
    }
    return true;
}

} // namespace tavrin
