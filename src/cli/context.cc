#include "cli/context.h"

#include <ostream>

#include "cli/output.h"
#include "core/program_dir.h"

namespace qth::cli {

std::string Context::path(const char* name, const char* ext) const {
  return data_file(program_dir, name, ext);
}

void Context::complain(const std::string& message) const {
  io.err << "qthcalc: " << in_charset(message, io.charset) << '\n';
}

void Context::print(const std::string& utf8) const { io.out << in_charset(utf8, io.charset); }

Settings load_settings(const std::string& program_dir) {
  Settings s = start_settings();
  SaveOps ops;
  read_settings(data_file(program_dir, "qthcalc", "cfg"), s, ops);
  return s;
}

}  // namespace qth::cli
