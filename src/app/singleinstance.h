#pragma once

#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace tavrin {

// Only one program may run on a program folder. The guard is a lock file in that folder: a
// running program holds it; a crashed one leaves a stale lock that the next start takes over.
class SingleInstance {
public:
    explicit SingleInstance(const QString& folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class Outcome {
        Acquired,
        HeldByAnother, // another running program holds the lock
        Failed,        // the lock file cannot be made (missing or read-only folder, …)
    };
    Outcome acquire();
    // The message for an outcome other than Acquired.
    QString refusal(Outcome outcome) const;

    // The running program listens for later starts on the same folder (a local socket that only
    // this user may reach) and calls show for each; call after acquire() succeeded.
    void listen(std::function<void()> show);
    // A later start asks the running program to show its window; false when none answered.
    bool askRunningToShow();

private:
    QString socketName() const;

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace tavrin
