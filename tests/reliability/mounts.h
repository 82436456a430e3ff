#pragma once

#include <QDir>
#include <QString>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tavrin::test {

// A filesystem mounted over a folder for the length of a test: a tiny tmpfs that fills up, or a
// read-only view of a folder (a bind mount, which stops root as well, where a chmod would not).
// Mounting needs root and a kernel that allows it; when it is refused, failed() says why and the
// test skips.
class Mount {
public:
    // A tmpfs of that many bytes over folder (made when missing).
    static Mount tmpfs(const QString& folder, qint64 bytes)
    {
        QDir().mkpath(folder);
        Mount m(folder);
        const std::string options = "size=" + std::to_string(bytes);
        m.check(::mount("tmpfs", m.m_path.c_str(), "tmpfs", 0, options.c_str()));
        return m;
    }
    // folder seen read-only at itself.
    static Mount readOnly(const QString& folder)
    {
        Mount m(folder);
        if (m.check(::mount(m.m_path.c_str(), m.m_path.c_str(), nullptr, MS_BIND, nullptr)) &&
            !m.check(::mount(nullptr, m.m_path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr)))
            ::umount(m.m_path.c_str());
        return m;
    }

    Mount(Mount&& other) noexcept : m_path(std::move(other.m_path)), m_error(std::move(other.m_error))
    {
        other.m_path.clear();
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    ~Mount() { unmount(); }

    // Grows a tmpfs to that many bytes, keeping what it holds.
    bool resize(qint64 bytes)
    {
        const std::string options = "size=" + std::to_string(bytes);
        return ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) == 0;
    }
    void unmount()
    {
        if (!m_path.empty() && m_error.isEmpty())
            ::umount2(m_path.c_str(), MNT_DETACH);
        m_path.clear();
    }
    bool failed() const { return !m_error.isEmpty(); }
    QString why() const
    {
        return QStringLiteral("cannot mount here (needs root and a kernel that allows mounts): ") + m_error;
    }

private:
    explicit Mount(const QString& folder) : m_path(QDir(folder).absolutePath().toStdString()) {}
    bool check(int result)
    {
        if (result != 0 && m_error.isEmpty())
            m_error = QString::fromLocal8Bit(std::strerror(errno));
        return result == 0;
    }

    std::string m_path;
    QString m_error;
};

} // namespace tavrin::test
