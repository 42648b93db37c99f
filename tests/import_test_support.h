// Helpers shared by the import tests: table lines built with the core's
// layout, the data files shipped with the program, the core's lookup as an
// offset, and messages in the form the tests compare.
#pragma once

#include <cstddef>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/channel_line.h"
#include "core/channel_table.h"
#include "import/import.h"

namespace qth::testing {

// A channel table line with its fields in place (bytes as given), then CR LF.
inline std::string table_line(std::string_view name, std::string_view rx, std::string_view tx) {
  return channel_line::make(name, rx, tx) + "\r\n";
}

// The path of a data file shipped with the program ("relais.dat", ...).
inline std::string sample_path(std::string_view name) {
  return std::string(QTH_SOURCE_DIR) + "/data/" + std::string(name);
}

inline std::string read_sample(std::string_view name) {
  std::ifstream f(sample_path(name), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Where the core's lookup finds key in a table held in memory.
inline std::optional<std::size_t> channel_at(std::string_view table, std::string_view key) {
  const auto found = find_channel(table, key);
  if (!found) return std::nullopt;
  return found->offset;
}

// The line numbers of messages, in their order.
inline std::vector<std::size_t> lines_of(const std::vector<importer::Message>& messages) {
  std::vector<std::size_t> lines;
  for (const importer::Message& m : messages) lines.push_back(m.line);
  return lines;
}

// The messages as the command line prints them, one a line: for a failure's report.
inline std::string all_text(const std::vector<importer::Message>& messages) {
  std::string s;
  for (const importer::Message& m : messages) s += importer::format_message(m) + "\n";
  return s;
}

}  // namespace qth::testing
