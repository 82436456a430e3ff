#pragma once

#include "store/shopdatabase.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

namespace tavrin::test {

inline QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// A fresh, empty shop database in a temporary folder.
struct ShopFixture {
    QTemporaryDir dir;
    std::unique_ptr<ShopDatabase> db;

    ShopFixture()
    {
        const QString path = dir.filePath(QStringLiteral("bat.mdb"));
        ShopDatabase::create(
            path, {QStringLiteral("测试网吧"), QStringLiteral("小王"), at(2024, 3, 1, 8), QStringLiteral("168")});
        db = ShopDatabase::open(path);
    }
    QString path() const { return dir.filePath(QStringLiteral("bat.mdb")); }
};

} // namespace tavrin::test
