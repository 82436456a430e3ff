#include "singleinstance.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

SingleInstance::SingleInstance(const QString& folder)
    : m_folder(folder), m_lock(std::make_unique<QLockFile>(QDir(folder).filePath(u"tavrinsingleton.lock"_s)))
{
    // A lock is stale only when its process is gone, never by age.
    m_lock->setStaleLockTime(0);
}

SingleInstance::Outcome SingleInstance::acquire()
{
    if (m_lock->isLocked() || m_lock->tryLock(100))
        return Outcome::Acquired;
    return m_lock->error() == QLockFile::LockFailedError ? Outcome::HeldByAnother : Outcome::Failed;
}

QString SingleInstance::refusal(Outcome outcome) const
{
    if (outcome == Outcome::HeldByAnother)
        return u"本程序已运行,不能重复运行!"_s;
    return u"无法在程序文件夹中建立运行锁文件，请检查文件夹是否存在并且可以写入：\n"_s +
           QDir::toNativeSeparators(m_folder);
}

} // namespace tavrin
