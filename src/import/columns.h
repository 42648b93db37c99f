// CSV header names: how they are compared, and which field each names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "import/import.h"

namespace qth::importer {

// A header name as compared: lower case (A-Z and the umlauts), without
// blanks, '-', '_', '.', '/' and a trailing "(...)" or "[...]".
std::string normalize_column_name(std::string_view utf8);

// The field a known header name (normalized) stands for, with its rank:
// lower ranks win when several columns name one field.
struct KnownName {
  Field field;
  int rank;
};
std::optional<KnownName> known_column(std::string_view normalized);

}  // namespace qth::importer
