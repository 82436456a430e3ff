#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tavrin {

// Common desktop calculators and text editors, in the order they are tried.
QStringList calculatorPrograms();
QStringList editorPrograms();

// The first of the programs that is installed (full path), or an empty text.
QString firstInstalled(const QStringList& programs);

// Starts the first installed program of the list without waiting; does nothing when none is there.
void startFirstInstalled(const QStringList& programs);

// Opens a web page (http or https) in the default browser; with no such address it says that none
// is set instead of opening anything.
void openPage(const QString& address, QWidget* parent = nullptr);

} // namespace tavrin
