#pragma once

#include <QString>
#include <QStringList>

namespace tavrin {

// What the command line asks for. The program folder is chosen by programFolder() unless --home
// names one; --new-shop DIR [--demo] makes a new program folder and ends; --check-shop DIR
// checks that the books of a shop add up, prints what it found and ends. --server URL with
// --new-shop puts the new shop's database on that (empty) server database instead of bat.mdb.
// --help and --version print and end.
struct CommandLine {
    QString home;
    QString newShop;
    QString server;
    QString checkShop;
    bool demo = false;
    bool help = false;
    bool version = false;
    QString error; // not empty when the command line could not be read
};

CommandLine parseCommandLine(const QStringList& arguments);
// The usage, a line per option; versionText() is "tavrin <version>".
QString usageText();
QString versionText();

// Run --new-shop (the shipped files come from shippedFolder) and --check-shop: the lines for the
// standard output go to out, the reason of a failure to err; they return the exit status. No line
// shows a password of a server address.
int runNewShop(const CommandLine& command, const QString& shippedFolder, QStringList& out, QStringList& err);
int runCheckShop(const QString& folder, QStringList& out, QStringList& err);

} // namespace tavrin
