#include "shopfolder.h"

#include <QDir>

namespace tavrin {

ShopFolder::ShopFolder(QString root) : m_root(QDir::cleanPath(QDir(root).absolutePath())) {}

QString ShopFolder::file(QStringView name) const
{
    return m_root + u'/' + name;
}

} // namespace tavrin
