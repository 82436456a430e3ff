// The handover history and the sales query: their entries in the main window.

#include "mainwindow.h"

namespace tavrin {

void MainWindow::connectHistoryEntries()
{
}

} // namespace tavrin
