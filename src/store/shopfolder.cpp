/*
 * Works out where the program's files live. ShopFolder turns a root folder into the absolute paths
 * of the shop files. Installation decides, from the executable's folder, where shipped files are
 * read and which folder holds the shop, and copyMissingShippedFiles fills that folder from the
 * shipped one. A chosen folder is remembered in an INI file under the key home.
 */
#include "shopfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

// The root is made absolute and cleaned once, so file() can join with a single slash: root
// a/../shop, run from /home/u, gives /home/u/shop.
ShopFolder::ShopFolder(QString root) : m_root(QDir::cleanPath(QDir(root).absolutePath())) {}

QString ShopFolder::file(QStringView name) const
{
    return m_root + u'/' + name;
}

bool holdsShop(const ShopFolder& folder)
{
    return QFileInfo::exists(folder.settings()) || QFileInfo::exists(folder.database());
}

bool copyMissingShippedFiles(const QString& shippedFolder, const ShopFolder& to, QString* error)
{
    const QDir source(shippedFolder);
    QStringList names;
    // Only the top-level *.grd files and the files directly in skine are taken. Names stay
    // relative so the same name addresses both folders.
    for (const QString& name : source.entryList({u"*.grd"_s}, QDir::Files))
        names << name;
    QDirIterator skins(source.filePath(u"skine"_s), QDir::Files);
    while (skins.hasNext()) {
        skins.next();
        names << u"skine/"_s + skins.fileName();
    }
    for (const QString& name : std::as_const(names)) {
        const QString target = to.file(name);
        if (QFileInfo::exists(target))
            continue;
        // error is written without a check, so callers must pass one.
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source.filePath(name), target)) {
            *error = u"cannot copy "_s + source.filePath(name) + u" to "_s + target;
            return false;
        }
        // The shipped files are read-only in the package; the owner's copies are his to change.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    }
    return true;
}

QString rememberedProgramFolder(const QString& config)
{
    if (!QFileInfo::exists(config))
        return {};
    return QSettings(config, QSettings::IniFormat).value(u"home"_s).toString();
}

bool rememberProgramFolder(const QString& config, const QString& folder)
{
    QDir().mkpath(QFileInfo(config).absolutePath());
    QSettings settings(config, QSettings::IniFormat);
    settings.setValue(u"home"_s, folder);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

Installation::Installation(QString executableFolder)
    : m_executableFolder(QDir::cleanPath(QDir(executableFolder).absolutePath()))
{
    m_installed = m_executableFolder.startsWith(u"/usr/"_s) || !QFileInfo(m_executableFolder).isWritable();
}

QString Installation::shippedFolder() const
{
    // For an executable in /usr/bin this gives /usr/share/tavrin.
    return m_installed ? QDir::cleanPath(m_executableFolder + u"/../share/tavrin"_s) : m_executableFolder;
}

QString Installation::programFolder(const QString& userDataFolder) const
{
    return m_installed ? userDataFolder : m_executableFolder;
}

} // namespace tavrin
