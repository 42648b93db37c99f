// CSV header names: how they are compared, which field each names, and
// which column each field is taken from.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/csv_rows.h"
#include "import/import.h"

namespace qth::importer {

// A header name as compared: lower case (A-Z and the umlauts), without
// blanks, '-', '_', '.', '/', a trailing "(...)" or "[...]" and a unit of
// frequency as its last word ("Offset kHz").
std::string normalize_column_name(std::string_view utf8);

// The field a known header name (normalized) stands for, with its rank:
// lower ranks win when several columns name one field.
struct KnownName {
  Field field;
  int rank;
};
std::optional<KnownName> known_column(std::string_view normalized);

// The column chosen for each field: the user's mapping first, then the
// known name of lowest rank, of equal ranks the leftmost; a place column of
// nothing but whole numbers is passed over unless the user named it.
class Columns {
 public:
  // rows: the header row first. A mapped column the header lacks is
  // reported to messages (line 1).
  Columns(const std::vector<CsvRow>& rows, const std::vector<ColumnMapping>& user,
          std::vector<Message>& messages);

  bool has(Field f) const { return chosen_.contains(f); }
  // The field's value in row, trimmed (trim_field); empty without its column.
  std::string_view value(const CsvRow& row, Field f) const;
  // The unit of the field's values as the power of ten of its hertz: the
  // one its header names ("Frequenz (kHz)"), else MHz.
  int unit(Field f) const;
  // The field the column at index was chosen for, if any.
  std::optional<Field> field_of(std::size_t index) const;

 private:
  std::map<Field, std::size_t> chosen_;
  std::map<Field, int> units_;
};

}  // namespace qth::importer
