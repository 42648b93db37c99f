// The command-line mode: with arguments the program runs once, prints and
// exits, without a terminal. The figures and the stations come from the
// same core routines as the full screen's.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/atomic_file.h"

namespace qth::cli {

struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  // The character set of the output's text format (the terminal's, from
  // the locale); CSV and JSON are always UTF-8.
  std::string charset = "UTF-8";
};

// Runs the arguments (without the program name) with the data files of
// program_dir (empty: unknown, so every file counts as missing). Returns
// the exit status: 0 success, 1 a file missing or faulty, a failed read of
// in or write of out (the command ends at the first failed write, with a
// message), 2 wrong usage.
// save_ops: the steps of the files --check --fix and --import write (null:
// the real ones; a test makes one fail).
int run(const std::vector<std::string>& args, const std::string& program_dir, Streams io,
        SaveOps* save_ops = nullptr);

}  // namespace qth::cli
