/*
 * Reads a skin's style sheet from the shop's skin folder and installs it application-wide. An
 * unreadable skin installs an empty sheet.
 */
#include "skins.h"

#include "store/shopfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace tavrin {

QString readSkin(const ShopFolder& folder, const QString& fileName)
{
    // Only a plain name inside the skin folder.
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(u'\\'))
        return {};
    QFile file(QDir(folder.skinFolder()).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool applySkin(const ShopFolder& folder, const QString& fileName)
{
    const QString sheet = readSkin(folder, fileName);
    if (qApp)
        qApp->setStyleSheet(sheet);
    return !sheet.isEmpty();
}

} // namespace tavrin
