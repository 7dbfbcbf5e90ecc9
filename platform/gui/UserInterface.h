#pragma once
// Makes the calling thread, which runs the Qt application's event loop, the user-interface thread, and
// lets the window requests of other threads wake that loop (UiThread.h). A QApplication must exist.
void startUserInterface();
// In the user-interface thread when its loop has ended: queued requests run, later ones run where made.
void stopUserInterface();
