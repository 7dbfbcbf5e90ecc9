/*
 * Passes the arguments to pictavoMain and returns its result as the exit status.
 */
#include "shell/PictavoMain.h"

int main(int argc, char** argv) { return pictavoMain(argc, argv); }
