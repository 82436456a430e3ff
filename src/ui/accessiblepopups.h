#pragma once

namespace tavrin {

// Makes the open pop-up windows (context menus, the lists of combo boxes) children of the program
// on the accessibility bus, where a screen reader walking the window tree finds them while they
// are open. Call once, before the first window is shown.
void makePopupsAccessible();

} // namespace tavrin
