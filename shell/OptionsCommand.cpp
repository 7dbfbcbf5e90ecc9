// The options dialog. Not part of the program yet: the command does nothing.
#include "shell/MainWindow.h"

void MainWindow::editOptions() {}
