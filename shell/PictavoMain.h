#pragma once
// The program's entry: builds the main window, runs the message loop and shows an IException that ends
// the program in a message box. Always 0.
int pictavoMain(int argc, char** argv);
