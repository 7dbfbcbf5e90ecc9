// What the window benchmarks share: the application on an offscreen screen large enough for the whole A4
// page at zoom 0.6 (at a desktop scale of up to 2), the event loop run until it is quiet, and the main
// window taken down with the parts it does not own.
#pragma once

class MainWindow;
class PictureObjectList;

// Makes the application and the user interface on first use; the file-format benchmarks need neither.
void ensureUserInterface();
// Delivers what is posted and lets the window take it, a few rounds, as the user's next event would.
void settle();
// Deletes the main window, its title, menu bar, handlers, status line, palette and info line. The window's
// paint threads must have ended.
void deleteMainWindow(MainWindow* window);
// Every 50th object selected and the others not, as the selection benchmarks start from.
void selectEveryFiftieth(PictureObjectList& list);
