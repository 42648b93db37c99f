// Helpers for the command-line tests: one run of the command line with its
// standard streams in memory, and its output as lines.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace qth::testing {

struct Outcome {
  int status;
  std::string out, err;
};

// The default program directory of a run: one that holds no files.
inline const std::string kNoProgramDir = "/nonexistent-qthcalc-dir";

// Runs the command line on args with `input` as its standard input, in a
// locale of `charset`.
inline Outcome run_cli(const std::vector<std::string>& args, const std::string& dir = kNoProgramDir,
                       const std::string& input = "", SaveOps* ops = nullptr,
                       const std::string& charset = "UTF-8") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = cli::run(args, dir, {in, out, err, charset}, ops);
  return {status, out.str(), err.str()};
}

// The lines of a text, CR LF or LF.
inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

}  // namespace qth::testing
