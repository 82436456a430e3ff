#pragma once

#include <QString>

namespace tavrin {

class Settings;

// Prints the settlement receipt without a dialog, silently doing nothing when it cannot.
// With the receipt printer setting naming a device path (starting with "/"), the text is written
// to that device as GBK bytes; with a queue name it is sent raw to that queue through `lp`.
// Without the setting the system's default printer prints it as plain lines.
void printReceipt(const QString& text, const Settings& settings);

} // namespace tavrin
