// Backup, restore, initialisation, settings, skins and the about window: their entries in the main window.

#include "mainwindow.h"

namespace tavrin {

void MainWindow::connectMaintenanceEntries()
{
}

} // namespace tavrin
