#pragma once
// The signals by which a session, a terminal or `kill` asks the program to end: SIGTERM, SIGHUP and
// SIGINT. Their default ends the process at once, whatever it was writing; instead they reach the event
// loop, which ends the program in order.
#include <functional>

// From now on each of the signals runs `end` in the user-interface thread, from its event loop (also in a
// modal one). User-interface thread; once.
void onSessionEndSignals(std::function<void()> end);
