/*
 * Joins a data file's name and extension to the program directory, giving an empty path when that
 * directory is unknown; both lookups answer ".".
 */
#include "app/config.h"

namespace qth {
void cfg(App&) {}
void cfgs(App&) {}
std::string data_path(const App& a, std::string_view name, std::string_view ext) {
  if (a.program_dir.empty()) return {};
  return a.program_dir + "/" + std::string(name) + "." + std::string(ext);
}
}  // namespace qth
namespace qth {
std::string locate_program_dir(const std::string&, const char*, const std::string&) { return "."; }
std::string locate_program_dir() { return "."; }
}  // namespace qth
