/*
 * A console that touches no terminal: open() reports success, output, sound and delays do nothing,
 * and next_key() returns key 27 at once, whatever its flag.
 */
#include "console/terminal.h"

namespace qth {
struct TerminalConsole::Impl {};
TerminalConsole::TerminalConsole() = default;
TerminalConsole::~TerminalConsole() = default;
bool TerminalConsole::open(std::string&) { return true; }
void TerminalConsole::close() {}
void TerminalConsole::refresh() {}
void TerminalConsole::sound(unsigned) {}
void TerminalConsole::nosound() {}
void TerminalConsole::delay(unsigned) {}
bool TerminalConsole::next_key(Key& key, bool) { key = Key{27, 0}; return true; }
void install_stop_signals() {}
}  // namespace qth
