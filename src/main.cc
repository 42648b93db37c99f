// qthcalc: locator, distance and beam heading calculator for radio amateurs.
#include <cstdio>
#include <string>

#include "terminal/terminal.h"
#include "tui/config.h"
#include "tui/main_loop.h"

int main() {
  qth::TerminalConsole console;
  std::string error;
  if (!console.open(error)) {
    std::fprintf(stderr, "qthcalc: %s\n", error.c_str());
    return 1;
  }
  qth::install_stop_signals();
  int status = 0;
  {
    qth::App app(console);
    app.program_dir = qth::locate_program_dir();
    status = qth::run(app);
  }
  console.close();
  return status;
}
