// The commands that choose a printer and print the picture. Printing is not part of the program yet:
// each command does nothing.
#include "shell/MainWindow.h"

void MainWindow::printFile() {}

void MainWindow::setUpPrinter() {}
