#include "singleinstance.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

SingleInstance::SingleInstance(const QString& folder)
    : m_lock(std::make_unique<QLockFile>(QDir(folder).filePath(u"tavrinsingleton.lock"_s)))
{
    // A lock is stale only when its process is gone, never by age.
    m_lock->setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    return m_lock->isLocked() || m_lock->tryLock(100);
}

} // namespace tavrin
