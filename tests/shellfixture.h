/*
 * Builds a throwaway shop for tests that need the whole application: a temporary program folder
 * with its subfolders and a seeded database, then an AppContext pointed at that folder. The
 * seeding goes through a short-lived database handle in an inner block, before the context is
 * built and opens its own. The main window is built only on the first call to window(). logIn goes
 * through the session first and only then through the window's restore and login-state steps, in
 * that order. A FixedClock member, made before the context, holds the time at 10:00 the morning
 * after the handover.
 */
#pragma once

#include "app/appcontext.h"
#include "app/mainwindow.h"
#include "store/clock.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace tavrin::test {

// A small shop in a temporary program folder: 小王 on duty (password 1111, flags as given), 小李
// (2222, nothing granted), the owner with 168, and one handover on 2024-03-07 09:05:03 that
// opened the current shift.
struct ShellFixture {
    // wangFlags is stored on 小王 as given, and the default is thirteen "假" words; tests that need
    // 小王 with nothing granted pass allDeniedFlags() instead.
    explicit ShellFixture(const QString& wangFlags = QStringLiteral("假/假/假/假/假/假/假/假/假/假/假/假/假"))
    {
        QDir(dir.path()).mkpath(QStringLiteral("skine"));
        QDir(dir.path()).mkpath(QStringLiteral("bak"));
        QDir(dir.path()).mkpath(QStringLiteral("autobak"));
        const QString home = dir.path();
        {
            // The handle lives only inside this block. The handover record and the current shift
            // share the id JB20243795r3 and the creation time, so that handover opened the shift
            // in progress.
            ShopDatabase::create(home + QStringLiteral("/bat.mdb"), {QStringLiteral("测试网吧"), QStringLiteral("小王"),
                                                                     at(2024, 3, 7, 9, 5, 3), QStringLiteral("168")});
            auto db = ShopDatabase::open(home + QStringLiteral("/bat.mdb"));
            db->insertStaff(QStringLiteral("小王"), QStringLiteral("1111"), {}, {}, {});
            db->setStaffFlags(QStringLiteral("小王"), wangFlags);
            db->insertStaff(QStringLiteral("小李"), QStringLiteral("2222"), {}, {}, {});
            db->insertHandoverRecord({QStringLiteral("JB20243795r3"),
                                      at(2024, 3, 7, 9, 5, 3),
                                      {},
                                      {},
                                      QStringLiteral("小李"),
                                      QStringLiteral("100"),
                                      QStringLiteral("20"),
                                      QStringLiteral("7.5"),
                                      {}});
            db->setCurrentShift(QStringLiteral("2024年3月7日9时5分3秒"), QStringLiteral("JB20243795r3"),
                                QStringLiteral("小王"));
        }
        context = std::make_unique<AppContext>(home);
        // Written to match the owner password given at creation, so the initial-password checks
        // see it in force.
        context->settings.write(keys::initialOwnerPassword, QStringLiteral("168"));
        context->db = ShopDatabase::open(context->folder.database());
    }

    MainWindow& window()
    {
        // Built on demand, so tests that only use the context never build a window.
        if (!main)
            main = std::make_unique<MainWindow>(*context);
        return *main;
    }

    // Logs in and runs the restore step as the start does.
    bool logIn(const QString& name, const QString& password)
    {
        if (context->session.login(*context->db, name, password) != LoginResult::LoggedIn)
            return false;
        // Runs only after a successful login; the result of restore is returned, while
        // applyLoginState always follows it.
        const bool restored = window().restore();
        window().applyLoginState();
        return restored;
    }

    QTemporaryDir dir;
    FixedClock clock{at(2024, 3, 8, 10, 0, 0)};
    std::unique_ptr<AppContext> context;
    // Declared after context, so the window, built from *context, is destroyed first; dir is
    // declared first and so is removed last.
    std::unique_ptr<MainWindow> main;
};

} // namespace tavrin::test
