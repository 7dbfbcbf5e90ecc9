// The commands that show the printer, picture size, zoom and options dialogs or print the picture.
// These dialogs and printing are not part of the program yet: each command does nothing.
#include "shell/MainWindow.h"

void MainWindow::printFile() {}

void MainWindow::setUpPrinter() {}

int MainWindow::askPictureSize() { return 0; }

void MainWindow::editZoom() {}

void MainWindow::editOptions() {}
