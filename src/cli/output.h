// What the command line prints: rows of named values, written as CSV
// (RFC 4180, a header row, UTF-8) or JSON (one array of objects with the
// same keys), and text converted to the terminal's character set.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qth::cli {

// A number as the shortest text that reads back as the same value, with a
// dot: the full precision of the figure the screen rounds for display.
std::string shortest(double v);
std::string shortest(float v);

struct Number {
  std::string text;  // from shortest()
};
// A cell: no value (null, an empty CSV field), a text (UTF-8) or a number.
using Value = std::variant<std::monostate, std::string, Number>;
inline Value number(double v) { return Number{shortest(v)}; }
inline Value number(float v) { return Number{shortest(v)}; }
inline Value text(std::string s) { return Value(std::in_place_type<std::string>, std::move(s)); }

class Rows {
 public:
  explicit Rows(std::vector<std::string> keys) : keys_(std::move(keys)) {}
  // One row, a value for each key in order.
  void add(std::vector<Value> row) { rows_.push_back(std::move(row)); }
  void write_csv(std::ostream& out) const;
  void write_json(std::ostream& out) const;
  bool empty() const { return rows_.empty(); }

 private:
  std::vector<std::string> keys_;
  std::vector<std::vector<Value>> rows_;
};

// One CSV line (CR LF at the end) and one JSON object, appended to out.
void append_csv(std::string& out, const std::vector<Value>& row);
void append_json(std::string& out, const std::vector<std::string>& keys,
                 const std::vector<Value>& row);

// A CSV field: quoted where it holds a comma, a quote or a line end.
std::string csv_field(std::string_view s);
// A JSON string literal, quotes included.
std::string json_string(std::string_view s);

// UTF-8 text in the character set of the output (the locale's); characters
// it lacks are transliterated or become '?'.
std::string in_charset(std::string_view utf8, const std::string& charset);

}  // namespace qth::cli
