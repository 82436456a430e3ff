#pragma once

#include <QString>
#include <QStringList>

namespace tavrin {

// The web pages the program links to.
namespace pages {
inline const QString home = QStringLiteral("https://tavrin.example/");
inline const QString forum = QStringLiteral("https://tavrin.example/forum/");
inline const QString version = QStringLiteral("https://tavrin.example/version.txt");
} // namespace pages

// Common desktop calculators and text editors, in the order they are tried.
QStringList calculatorPrograms();
QStringList editorPrograms();

// The first of the programs that is installed (full path), or an empty text.
QString firstInstalled(const QStringList& programs);

// Starts the first installed program of the list without waiting; does nothing when none is there.
void startFirstInstalled(const QStringList& programs);

// Opens a page in the default browser.
void openPage(const QString& address);

} // namespace tavrin
