// Reading a CSV file's rows: the separator, quoted fields over several
// lines, and the line each row starts on.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qth::importer {

struct CsvRow {
  std::size_t line;  // where the row starts, 1-based
  std::vector<std::string> fields;
};

struct CsvRows {
  std::vector<CsvRow> rows;               // the header row first
  std::optional<std::size_t> open_quote;  // the line of a row whose quote never closes
};

// The rows of CSV text (UTF-8 without BOM), RFC 4180 with CR LF or LF. The
// separator: a first line "sep=X" names it (',', ';', tab or '|'; the line
// is no row), else ',', ';' or a tab, whichever the first row holds most
// of outside quotes, a comma when none.
CsvRows read_csv_rows(std::string_view text);

// A field as it is used: without blanks and tabs around it, nor a line end
// after it.
std::string_view trim_field(std::string_view s);

// A-Z to a-z; every other byte stays.
std::string lower_ascii(std::string_view s);

}  // namespace qth::importer
