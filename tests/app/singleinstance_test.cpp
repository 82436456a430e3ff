/*
 * Tests the guard that lets only one program run per shop folder. The first two tests drive
 * SingleInstance objects in-process. One checks that a second acquire on a held folder reports
 * HeldByAnother, and that a missing folder fails with a refusal naming it. The other checks that a
 * later instance can ask the listening one to show itself, but not one in another folder. The last
 * test starts the real executable headless through start, waits for the lock file with
 * waitForFile, and reads standard error with waitForOutput.
 */
#include "app/singleinstance.h"
#include "maintenance/shopcreation.h"
#include "store/shopfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

TEST(SingleInstanceLock, OnlyAHeldLockSaysAnotherProgramRuns)
{
    // Both objects use one folder, and first acquires before second, so second finds the lock
    // already taken.
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    SingleInstance second(dir.path());
    ASSERT_EQ(first.acquire(), SingleInstance::Outcome::Acquired);
    const auto held = second.acquire();
    EXPECT_EQ(held, SingleInstance::Outcome::HeldByAnother);
    EXPECT_EQ(second.refusal(held), u"本程序已运行,不能重复运行!"_s);

    // A folder that does not exist gives Failed, not HeldByAnother, and the refusal for that
    // outcome contains the path with native separators.
    const QString missing = dir.filePath(u"没有这个文件夹"_s);
    SingleInstance nowhere(missing);
    const auto failed = nowhere.acquire();
    EXPECT_EQ(failed, SingleInstance::Outcome::Failed);
    EXPECT_TRUE(nowhere.refusal(failed).contains(QDir::toNativeSeparators(missing)));
}

// Starts the program on a folder, headless; it waits in its login window.
std::unique_ptr<QProcess> start(const QString& home)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program open its login window without a display.
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    p->setProcessEnvironment(env);
    p->start(QString::fromUtf8(TAVRIN_EXECUTABLE), {u"--home"_s, home});
    p->waitForStarted();
    return p;
}

// Waits until the process has written text to its error output, or the time is up.
bool waitForOutput(QProcess& p, const QString& text, int milliseconds, QByteArray& seen)
{
    QElapsedTimer timer;
    timer.start();
    // Polls in 100 ms slices. seen collects output across all reads, so text split between two
    // reads still matches, and the caller can print it on failure.
    while (timer.elapsed() < milliseconds) {
        p.waitForReadyRead(100);
        seen += p.readAllStandardError();
        if (QString::fromUtf8(seen).contains(text))
            return true;
    }
    return false;
}

bool waitForFile(const QString& path, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Checks every 50 ms. The final exists call decides the result even if the file appeared just
    // as the time ran out.
    while (timer.elapsed() < milliseconds && !QFile::exists(path))
        QThread::msleep(50);
    return QFile::exists(path);
}

TEST(SingleInstance, ALaterStartAsksTheRunningProgramToShowItself)
{
    QTemporaryDir home;
    SingleInstance running(home.path());
    ASSERT_EQ(running.acquire(), SingleInstance::Outcome::Acquired);
    int shown = 0;
    // The callback runs only from the event loop, which is why the wait below pumps events.
    running.listen([&shown] { ++shown; });

    SingleInstance later(home.path());
    EXPECT_EQ(later.acquire(), SingleInstance::Outcome::HeldByAnother);
    EXPECT_TRUE(later.askRunningToShow());
    QElapsedTimer timer;
    timer.start();
    // Gives the listener up to 5 s, in 20 ms slices, to receive the request sent by
    // askRunningToShow.
    while (shown == 0 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(shown, 1);

    // Another folder's program is not asked.
    QTemporaryDir elsewhere;
    SingleInstance other(elsewhere.path());
    // No program listens for this folder, so the request finds nobody and returns false.
    EXPECT_FALSE(other.askRunningToShow());
}

TEST(SingleInstance, ASecondStartIsRefusedAndAStaleLockIsTakenOver)
{
    QTemporaryDir shipped;
    // createShop needs a shipped folder holding skine/sinfo.ini, so a minimal one is written here.
    QDir(shipped.path()).mkpath(u"skine"_s);
    QFile settings(shipped.filePath(u"skine/sinfo.ini"_s));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[user]\r\ninitpwd=168\r\n");
    settings.close();
    QTemporaryDir home;
    ASSERT_TRUE(createShop(home.path(), shipped.path(), {}, nullptr, nullptr));
    const QString lock = home.filePath(u"tavrinsingleton.lock"_s);
    const QString refusal = u"本程序已运行,不能重复运行!"_s;

    auto first = start(home.path());
    // The lock file appearing is the sign that the first program holds the folder.
    ASSERT_TRUE(waitForFile(lock, 10000));

    // A second start brings the running program's window to the front and ends quietly.
    auto second = start(home.path());
    EXPECT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    // Only the first process's running state and the absence of the refusal text tell that the
    // second one deferred to it.
    EXPECT_FALSE(second->readAll().contains(refusal.toUtf8()));
    EXPECT_EQ(first->state(), QProcess::Running);

    // A crashed program leaves its lock behind; the next start takes it over.
    first->kill();
    first->waitForFinished();
    ASSERT_TRUE(QFile::exists(lock));
    auto third = start(home.path());
    QByteArray thirdSeen;
    // For 2 s the third start must print no refusal and must still be running, which shows that it
    // took over the stale lock.
    EXPECT_FALSE(waitForOutput(*third, refusal, 2000, thirdSeen)) << thirdSeen.toStdString();
    EXPECT_EQ(third->state(), QProcess::Running);
    third->kill();
    third->waitForFinished();
}

} // namespace
} // namespace tavrin
