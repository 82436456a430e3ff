#pragma once

#include <QString>

namespace tavrin {

// Runs the program on the program folder home; returns the exit code.
int runApplication(const QString& home);

// Loads Qt's Chinese texts for standard buttons and dialogs.
void installChineseTranslation();

} // namespace tavrin
