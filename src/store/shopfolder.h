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

// A folder holds a shop when it has the settings (the books may be on a server) or the shop file.
bool holdsShop(const ShopFolder& folder);

// Copies the shipped report templates, skins, logo and default settings from the shipped folder
// into the program folder where they are missing; a file already there (one the owner may have
// changed) is never overwritten. False with the reason when a file cannot be copied.
bool copyMissingShippedFiles(const QString& shippedFolder, const ShopFolder& to, QString* error);

// The program folder the owner chose at the first start when it is not the default one, kept in
// the INI file config of the user's configuration folder; empty when none was chosen.
QString rememberedProgramFolder(const QString& config);
bool rememberProgramFolder(const QString& config, const QString& folder);

// Where the program runs from. Installed (an executable under /usr, or in a folder the user cannot
// write), the shipped files are in ../share/tavrin beside the executable's folder and the program
// folder is the user's data folder. Run from a build tree, both are the executable's folder.
class Installation {
public:
    explicit Installation(QString executableFolder);

    bool installed() const { return m_installed; }
    QString shippedFolder() const;
    QString programFolder(const QString& userDataFolder) const;

private:
    QString m_executableFolder;
    bool m_installed = false;
};

} // namespace tavrin
