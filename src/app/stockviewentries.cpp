// The stock view and the purchase and replenishment histories: their entries in the main window.

#include "mainwindow.h"

namespace tavrin {

void MainWindow::connectStockViewEntries()
{
}

} // namespace tavrin
