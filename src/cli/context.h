// What every command of the command line works with: the options, the
// streams, the program directory and the settings the full screen would
// start with.
#pragma once

#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "cli/options.h"
#include "core/atomic_file.h"
#include "core/settings.h"

namespace qth::cli {

struct Context {
  const Options& options;
  Streams& io;
  std::string program_dir;
  Settings settings;             // from qthcalc.cfg, or the start values
  SaveOps* save_ops = nullptr;   // the file writes; null: the real ones
  FileStatus settings_status{};  // why qthcalc.cfg was not read, if it was not

  int decimals() const { return options.decimals.value_or(settings.stelle); }
  float circumference() const { return options.circumference.value_or(settings.U); }
  std::string path(const char* name, const char* ext) const;
  // Writes a German message on stderr, "qthcalc: " first.
  void complain(const std::string& message) const;
  // Writes text (UTF-8) in the output's character set.
  void print(const std::string& utf8) const;
  // Outside text (a path, an argument) as a message shows it: in the
  // locale's characters, controls and bytes that are none escaped.
  std::string shown(std::string_view raw) const;
  // For a command that computes from the own locator: whether
  // settings.eloc is one; false after a message naming the file where
  // qthcalc.cfg holds something else (damaged bytes). The start value
  // always is one.
  bool own_locator_usable() const;
  // Where qthcalc.cfg was not read, so that the figures come from the start
  // value of the own locator: one line on stderr that says so and why.
  void tell_start_locator() const;
};

// The settings as the full screen starts with them: qthcalc.cfg of the
// program directory where it can be read, else the start values (a file
// whose read failed part way counts as not read). Never written. status:
// where to put why the file was not read.
Settings load_settings(const std::string& program_dir, FileStatus* status = nullptr);

}  // namespace qth::cli
