#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace tavrin {

// Only one program may run on a program folder. The guard is a lock file in that folder: a
// running program holds it; a crashed one leaves a stale lock that the next start takes over.
class SingleInstance {
public:
    explicit SingleInstance(const QString& folder);

    enum class Outcome {
        Acquired,
        HeldByAnother, // another running program holds the lock
        Failed,        // the lock file cannot be made (missing or read-only folder, …)
    };
    Outcome acquire();
    // The message for an outcome other than Acquired.
    QString refusal(Outcome outcome) const;

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace tavrin
