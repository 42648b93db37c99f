// The real console: an 80x25 screen of cells shown on a terminal through
// ncursesw, PC key bytes decoded from what the terminal sends, the bell for
// the tone and real sleeps for the delay.
#pragma once

#include <string>

#include "console/console.h"

namespace qth {

class TerminalConsole : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override;  // restores the terminal if still open

  // Takes over the terminal; false with a message if that is impossible.
  bool open(std::string& error);
  // Restores the terminal (modes, cursor, screen) if leave_screen() has not
  // done so, and resets the colours of the running text.
  void close();

  // Pushes the changed cells and the cursor to the terminal.
  void refresh();
  void present() override { refresh(); }
  void leave_screen() override;

  void sound(unsigned hz) override;
  void nosound() override;
  void delay(unsigned ms) override;
  void check_stop() override;

 protected:
  bool next_key(Key& key, bool wait) override;
  void running_text(std::string_view bytes, bool glyphs) override;
  void running_clear() override;

 private:
  // Acts on the signals that came: a suspend at once, then an end or a
  // hangup by throwing Interrupted.
  void handle_signals();

  struct Impl;
  Impl* impl_ = nullptr;
};

// Installs handlers for SIGTERM, SIGINT, SIGQUIT and SIGHUP, which make the
// console throw Interrupted from its next key read, wait or check_stop(),
// and for SIGTSTP, which suspends the program there.
void install_stop_signals();

}  // namespace qth
