#pragma once

// Everything in which the two kinds of shop database differ: the file bat.mdb (SQLite) and a
// database on a PostgreSQL server. The store's statements are written once, in SQL both accept;
// what cannot be written so is here, and nowhere else.

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin::dialect {

enum class Engine { SQLite, PostgreSQL };

// The eight tables of a shop database.
const QStringList& tables();
// The tables of our own beside the eight (商品条码: the barcodes of the articles; 管理日志: the
// owner's journal of who changed what; 收款记录: how each checkout was paid; 交班现金表: the cash
// count of a handover). A new shop gets
// them with the eight; an older shop gets them when it is opened for writing, so a database may lack
// them only while it is read and never written.
const QStringList& ownTables();
// The statements that make our own tables and their indexes where they are missing.
QStringList ownSchema(Engine engine);
// The column by which a table's rows are copied in the order they were written (or by their key).
QString copyOrder(const QString& table);
// The columns of a table that the program reads and writes, in their order of the file's schema.
const QStringList& columns(const QString& table);
// Whether the table has the integer key ID (销售主表, 员工表); the others keep their insertion
// order in rowid.
bool hasIdKey(const QString& table);

// The statements that make the tables and indexes of a new shop database.
QStringList schema(Engine engine);
// A read listing the tables of the database in its first column.
QString tableList(Engine engine);
// Appended to a read of rows that the same booking then writes back: on a server the rows stay
// locked against other programs until the booking ends. A file has one writer at a time anyway.
QString rowLock(Engine engine);
// expr cut toward zero to a whole number.
QString cutToWhole(Engine engine, const QString& expr);
// The first statement of a transaction that only reads, so that every read sees one moment.
QString snapshotRead(Engine engine);
// A read whose one value is true when this connection took the shop's counter or holds it already,
// false when another connection holds it; it is let go when the connection ends. Empty for a file.
QString claimCounter(Engine engine);
// Statements that put the ID counters of 销售主表, 员工表 and 管理日志 behind their highest ID, after rows
// were written with their IDs.
QStringList resetIdCounters(Engine engine);

// A shop database on a PostgreSQL server, as written in the settings:
// postgresql://user@host:port/dbname[?option=value&…]. The password never appears here; the client
// library reads it from ~/.pgpass or the file PGPASSFILE names.
//
// The connection is encrypted and the server proven, so that nobody on the network who answers at
// the server's address learns the password: an address without TLS options connects with
// sslmode=require and channel_binding=require (the password exchange is bound to the TLS channel,
// which a stand-in server can neither complete nor turn into a clear-text request);
// sslmode=verify-full or verify-ca with sslrootcert checks the server's certificate instead. An
// unencrypted or optional TLS connection (sslmode=disable, allow, prefer) is taken only to the
// loopback address of this computer.
struct ServerAddress {
    QString host;
    int port = 5432;
    QString user;
    QString database;
    QString options; // connection options as the connection uses them, "key=value;key=value"
    // The address with the options in use, for messages and logs.
    QString text() const;
};

bool looksLikeServerAddress(const QString& location);
// The address, or nothing with why telling what is wrong with it (never the password).
std::optional<ServerAddress> parseServerAddress(const QString& location, QString* why = nullptr);
// Whether host names this computer itself (localhost, 127.0.0.0/8, ::1).
bool isLoopbackHost(const QString& host);
// text with the password of every server address in it taken out, for any message, log line or
// output made from an address as somebody wrote it.
QString withoutPassword(const QString& text);
// Keeps the memory of this process out of core files and away from other processes of the same
// user: the client library holds the server password while a server connection is configured.
void keepServerPasswordOutOfCoreFiles();

} // namespace tavrin::dialect
