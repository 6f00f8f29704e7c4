#pragma once
// SIGTERM (a session ending, a kill from the task list) and SIGINT (Ctrl+C)
// must end our programs cleanly. The Firebird engine takes these signals
// over when it loads, and a signal landing in one of its threads leaves the
// program hanging after its windows are gone; so the signals are blocked in
// every thread and read by the event loop as plain data instead.

#include <functional>

class QObject;

namespace termination {

// First thing in main(), before any thread starts (threads inherit the mask).
void block();
// After the application object exists: what to do when a signal arrives
// (by default, leave the event loop).
void onSignal(QObject *context, std::function<void()> action = {});
// True once a signal has arrived: long sequences (the station's start-up)
// check it between their steps.
bool requested();

}  // namespace termination
