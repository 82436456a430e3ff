// The business statistics: their entries in the main window.

#include "mainwindow.h"

namespace tavrin {

void MainWindow::connectStatisticsEntries()
{
}

} // namespace tavrin
