// Stock-in, the article catalogue and bar replenishment: their entries in the main window.

#include "mainwindow.h"

namespace tavrin {

void MainWindow::connectStockEntries()
{
}

} // namespace tavrin
