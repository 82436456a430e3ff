#pragma once

#include <QString>

namespace tavrin {

// Runs the program on the program folder home; returns the exit code. When home holds no shop,
// the first-start window makes one (the shipped files come from shippedFolder) or names another
// program folder, which is kept in the INI file rememberIn when that is given.
int runApplication(const QString& home, const QString& shippedFolder, const QString& rememberIn = {});

// Loads Qt's Chinese texts for standard buttons and dialogs.
void installChineseTranslation();

} // namespace tavrin
