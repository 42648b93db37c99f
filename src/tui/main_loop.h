// Start-up, the main loop's handling of result codes, and shutdown.
#pragma once

#include "core/version.h"
#include "tui/state.h"

namespace qth::tui {

// Console, start values, fixed screen, configuration, first result, cursor.
void startup(App& a);
// Acts on a.bb; returns false for code 1 (end).
bool act(App& a);
// Console reset, sign-off, configuration saved.
void shutdown(App& a);
// startup, the loop until ESC, shutdown. A signal ends the loop through
// the same shutdown, a running search first ended as F3 ends it. Returns
// the exit status: 1 after a missing or faulty station list or a failed
// save, else 0.
int run(App& a);

// The sign-off lines.
inline constexpr const char* kSignOff1 = "QTH-Rechner beendet. Stand vom ";
inline constexpr const char* kSignOff2 = "Vielen Dank und 73 - bis zum nächsten QSO!";

}  // namespace qth::tui
