// What every command of the command line works with: the options, the
// streams, the program directory and the settings the full screen would
// start with.
#pragma once

#include <string>

#include "cli/command_line.h"
#include "cli/options.h"
#include "core/atomic_file.h"
#include "core/settings.h"

namespace qth::cli {

struct Context {
  const Options& options;
  Streams& io;
  std::string program_dir;
  Settings settings;            // from qthcalc.cfg, or the start values
  SaveOps* save_ops = nullptr;  // the file writes; null: the real ones

  int decimals() const { return options.decimals.value_or(settings.stelle); }
  float circumference() const { return options.circumference.value_or(settings.U); }
  std::string path(const char* name, const char* ext) const;
  // Writes a German message on stderr, "qthcalc: " first.
  void complain(const std::string& message) const;
  // Writes text (UTF-8) in the output's character set.
  void print(const std::string& utf8) const;
};

// The settings as the full screen starts with them: the start values, then
// qthcalc.cfg of the program directory where it can be read. Never written.
Settings load_settings(const std::string& program_dir);

}  // namespace qth::cli
