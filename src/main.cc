// qthcalc: locator, distance and beam heading calculator for radio amateurs.
// Without arguments (or with --rotator alone) the full screen; with
// arguments the command line.
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/fd_stream.h"
#include "cli/options.h"
#include "core/atomic_file.h"
#include "core/program_dir.h"
#include "rotator/connection.h"
#include "terminal/terminal.h"
#include "tui/main_loop.h"

namespace {

int command_line(int argc, char** argv) {
  // Only the character type: numbers keep their decimal point.
  std::setlocale(LC_CTYPE, "");
  const char* charset = nl_langinfo(CODESET);
  qth::cli::occupy_closed_std_fds();
  qth::remove_new_files_on_signals();
  qth::cli::FdBuf in_buf(0, qth::cli::FdBuf::Direction::kIn);
  qth::cli::FdBuf out_buf(1, qth::cli::FdBuf::Direction::kOut);
  std::istream in(&in_buf);
  std::ostream out(&out_buf);
  qth::cli::Streams io{in, out, std::cerr, charset != nullptr ? charset : "UTF-8"};
  return qth::cli::run(std::vector<std::string>(argv + 1, argv + argc),
                       qth::locate_program_dir(argv[0]), io);
}

// The rotator of the full screen: "--rotator ADDRESS" as the only
// arguments, else QTHCALC_ROTATOR where it is set (not empty). False, with
// the message written, for an address that is none.
bool screen_rotator(int argc, char** argv, std::optional<qth::rotator::Address>& address) {
  if (argc > 1) {
    address =
        qth::cli::parse_options(std::vector<std::string>(argv + 1, argv + argc)).options.rotator;
    return true;
  }
  const char* env = std::getenv("QTHCALC_ROTATOR");
  if (env == nullptr || *env == '\0') return true;
  std::string error;
  address = qth::rotator::parse_address(env, error);
  if (!address) std::fprintf(stderr, "qthcalc: QTHCALC_ROTATOR: %s\n", error.c_str());
  return address.has_value();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 &&
      qth::cli::parse_options(std::vector<std::string>(argv + 1, argv + argc)).options.command !=
          qth::cli::Command::kScreen)
    return command_line(argc, argv);
  std::optional<qth::rotator::Address> rotator;
  if (!screen_rotator(argc, argv, rotator)) return 2;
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
    app.rotator_address = rotator;
    status = qth::tui::run(app);
  }
  console.close();
  return status;
}
