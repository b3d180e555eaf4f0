#pragma once

// On Android a process's standard error goes nowhere; the engine writes its log there. This
// sends every line written to standard error on to the system log (logcat) under the tag
// "Reversi", from a thread of its own. Once per process; elsewhere it does nothing.
void sendStandardErrorToLogcat();
