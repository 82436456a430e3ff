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
    // False when another running program holds the lock.
    bool acquire();

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace tavrin
