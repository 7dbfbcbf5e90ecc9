// Asking for the picture's paper and size. The dialog is not part of the program yet: nothing is
// asked and the answer is "cancelled".
#include "shell/MainWindow.h"

int MainWindow::askPictureSize() { return 0; }
