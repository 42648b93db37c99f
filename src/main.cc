// qthcalc: locator, distance and beam heading calculator for radio amateurs.
// Without arguments the full screen; with arguments the command line.
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/fd_stream.h"
#include "core/program_dir.h"
#include "terminal/terminal.h"
#include "tui/main_loop.h"

namespace {

int command_line(int argc, char** argv) {
  // Only the character type: numbers keep their decimal point.
  std::setlocale(LC_CTYPE, "");
  const char* charset = nl_langinfo(CODESET);
  qth::cli::occupy_closed_std_fds();
  qth::cli::FdBuf in_buf(0, qth::cli::FdBuf::Direction::kIn);
  qth::cli::FdBuf out_buf(1, qth::cli::FdBuf::Direction::kOut);
  std::istream in(&in_buf);
  std::ostream out(&out_buf);
  qth::cli::Streams io{in, out, std::cerr, charset != nullptr ? charset : "UTF-8"};
  return qth::cli::run(std::vector<std::string>(argv + 1, argv + argc),
                       qth::locate_program_dir(argv[0]), io);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return command_line(argc, argv);
  qth::TerminalConsole console;
  std::string error;
  if (!console.open(error)) {
    std::fprintf(stderr, "qthcalc: %s\n", error.c_str());
    return 1;
  }
  qth::install_stop_signals();
  int status = 0;
  {
    qth::tui::App app(console);
    app.program_dir = qth::locate_program_dir(argv[0]);
    status = qth::tui::run(app);
  }
  console.close();
  return status;
}
