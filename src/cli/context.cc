/*
 * Gives the commands their data file paths, their output in the chosen character set and the
 * settings they work with. load_settings reports a status along with the values, and the two
 * locator methods rely on that pair: a failed status means that the start values are in place.
 */
#include "cli/context.h"

#include <cstring>
#include <ostream>
#include <string_view>

#include "cli/commands.h"
#include "cli/output.h"
#include "core/locator.h"
#include "core/printable.h"
#include "core/program_dir.h"

namespace qth::cli {

std::string Context::path(const char* name, const char* ext) const {
  return data_file(program_dir, name, ext);
}

void Context::complain(const std::string& message) const {
  io.err << "qthcalc: " << in_charset(message, io.charset) << '\n';
}

void Context::print(const std::string& utf8) const { io.out << in_charset(utf8, io.charset); }

std::string Context::shown(std::string_view raw) const { return cli::shown(raw, io.charset); }

bool Context::own_locator_usable() const {
  const std::string_view own(settings.eloc, 6);
  // After a failed read the start locator stands here and passes unchecked; one that came from the
  // file must be valid.
  if (!settings_status || valid_locator(own)) return true;
  complain(shown(path("qthcalc", "cfg")) + ": der eigene Locator \"" + escape_controls(own) +
           "\" ist keiner (beschädigte Datei)");
  return false;
}

void Context::tell_start_locator() const {
  if (settings_status) return;
  const std::string cfg = path("qthcalc", "cfg");
  complain("eigener Locator " + std::string(settings.eloc, strnlen(settings.eloc, 6)) +
           ", der Startwert: " +
           (cfg.empty() ? "kein Programmordner, keine qthcalc.cfg gelesen"
                        : shown(cfg) + ": " + fault_text(settings_status)));
}

Settings load_settings(const std::string& program_dir, FileStatus* status) {
  Settings s = start_settings();
  SaveOps ops;
  const FileStatus read = read_settings(data_file(program_dir, "qthcalc", "cfg"), s, ops);
  // Whatever a failed read left in s is dropped, so values from a faulty file do not mix with the
  // start values.
  if (!read) s = start_settings();
  if (status != nullptr) *status = read;
  return s;
}

}  // namespace qth::cli
