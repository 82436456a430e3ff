#pragma once

#include <QString>

namespace tavrin {

// The program folder and the files kept in it. By default the folder of the executable; the
// command line may name another one.
class ShopFolder {
public:
    explicit ShopFolder(QString root);

    const QString& root() const { return m_root; }
    QString database() const { return file(u"bat.mdb"); }
    QString operationLog() const { return file(u"timer.edb"); }
    QString skinFolder() const { return file(u"skine"); }
    QString settings() const { return file(u"skine/sinfo.ini"); }
    QString logo() const { return file(u"skine/logo.jpg"); }
    QString autoBackupFolder() const { return file(u"autobak"); }
    QString exitBackupFolder() const { return file(u"bak"); }
    QString file(QStringView name) const;

private:
    QString m_root;
};

} // namespace tavrin
