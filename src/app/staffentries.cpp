// The staff window: their entries in the main window.

#include "mainwindow.h"

namespace tavrin {

void MainWindow::connectStaffEntries()
{
}

} // namespace tavrin
