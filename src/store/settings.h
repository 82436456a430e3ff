#pragma once

#include <QString>

namespace tavrin {

// Keys of the section "user" of the settings file.
namespace keys {
inline constexpr char16_t skin[] = u"skine";
inline constexpr char16_t mode[] = u"moshi";
inline constexpr char16_t sortColumn[] = u"pai";
inline constexpr char16_t countInCustomOrder[] = u"qindin";
inline constexpr char16_t showWarehouse[] = u"kc";
inline constexpr char16_t showBar[] = u"bt";
inline constexpr char16_t showTotalStock[] = u"gkc";
inline constexpr char16_t salesSummary[] = u"salelist";
inline constexpr char16_t printReceipt[] = u"pri";
inline constexpr char16_t printGoodsReport[] = u"priA";
inline constexpr char16_t autoBackup[] = u"aubaksure";
inline constexpr char16_t manualBackupFolder[] = u"handbak";
inline constexpr char16_t exitBackupDays[] = u"bak";
inline constexpr char16_t autoBackupFolder[] = u"autobak";
inline constexpr char16_t autoBackupDays[] = u"autobakdata";
// Where the settlement receipt goes: a raw printer device (a path such as /dev/usb/lp0) or a
// printer queue name; empty for the system's default printer.
inline constexpr char16_t receiptPrinter[] = u"posprinter";
// The owner password a new shop starts with; shown as the login hint for BOSS.
inline constexpr char16_t initialOwnerPassword[] = u"initpwd";
// The shop database on a PostgreSQL server, postgresql://user@host:port/dbname; empty for the file
// bat.mdb of the program folder. Never a password: that stays in ~/.pgpass.
inline constexpr char16_t database[] = u"database";
// "假": a sale ends without the message box; its result and the change show in the status bar.
inline constexpr char16_t saleMessage[] = u"saleok";
// Which of the handover's 上网收入, 点卡收入 and 其它 are taken in cash and so belong in the drawer:
// those words separated by commas; empty for all three, "无" for none.
inline constexpr char16_t cashNet[] = u"cashnet";
// The cash difference of a handover count allowed without a remark, in 元; empty for 0.50.
inline constexpr char16_t cashTolerance[] = u"cashtolerance";
} // namespace keys

// The settings file: INI text in the local code page, every key in the section "user". It keeps
// nothing in memory: each read reads the file, each write rewrites it at once. Keys and the
// section name match case-insensitively and the first match wins; an absent key reads empty.
// Writing replaces the key's line in place or appends it to the section, creates the file (not
// its folder) and fails silently.
class Settings {
public:
    explicit Settings(QString path);

    const QString& path() const { return m_path; }

    QString read(QStringView key) const;
    bool isTrue(QStringView key) const;
    void write(QStringView key, const QString& value) const;

    // A fresh installation has never had its first-start values written: the file is missing or
    // holds neither a skin nor a mode key (shop creation may already have put the initial owner
    // password there).
    bool isFreshInstallation() const;
    // Writes the first-start values once, in their fixed order.
    void writeFreshInstallationValues() const;

private:
    QString m_path;
};

class ShopFolder;
// Where the folder's shop database is: the server its settings name, else its file bat.mdb.
QString shopLocation(const ShopFolder& folder);

} // namespace tavrin
