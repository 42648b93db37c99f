// What the command line prints: rows of named values, written as CSV
// (RFC 4180, a header row, UTF-8) or JSON (one array of objects with the
// same keys), and text converted to the terminal's character set.
#pragma once

#include <cstring>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/options.h"

namespace qth::cli {

// A number as the shortest text that reads back as the same value, with a
// dot: the full precision of the figure the screen rounds for display.
std::string shortest(double v);
std::string shortest(float v);

// The figures of CSV and JSON are given to what they can honestly claim,
// with these many decimals: positions 1e-7 degrees (about 1 cm), distances
// on the sphere 1 m (km) and 0.1 m (nautical miles), WGS84 distances 1 mm,
// headings 1e-6 degrees.
inline constexpr int kDegreesDecimals = 7;
inline constexpr int kKmDecimals = 3;
inline constexpr int kSeaMilesDecimals = 4;
inline constexpr int kWgs84KmDecimals = 6;
inline constexpr int kHeadingDecimals = 6;
// v rounded to that many decimals, trailing zeros and a bare point dropped,
// and never a negative zero ("13.375", "0", "-33.9").
std::string fixed(double v, int decimals);
// The same, appended to out.
void append_fixed(std::string& out, double v, int decimals);

struct Number {
  std::string text;  // from shortest() or fixed()
};
// A cell: no value (null, an empty CSV field), a text (UTF-8) or a number.
using Value = std::variant<std::monostate, std::string, Number>;
inline Value number(double v) { return Number{shortest(v)}; }
inline Value number(float v) { return Number{shortest(v)}; }
inline Value number(double v, int decimals) { return Number{fixed(v, decimals)}; }
inline Value text(std::string s) { return Value(std::in_place_type<std::string>, std::move(s)); }

// Rows with the same keys, written as they come, field by field, into a
// string. Each row: begin, then one value for each key in order, then end.
// A CSV text is quoted where it holds a comma, a quote or a line end; a
// JSON text escapes quotes, backslashes and control characters. Every text
// comes out as UTF-8: a byte that starts no well-formed sequence (as the
// rest of a --pairs line may hold) becomes U+FFFD.
// A writer is used by one thread; TableOut puts what writers wrote on the
// output, in order.
class RowWriter {
 public:
  // format: kCsv or kJson.
  RowWriter(Format format, std::vector<std::string> keys);
  const std::vector<std::string>& keys() const { return keys_; }
  bool json() const { return json_; }

  void begin(std::string& out);
  void text(std::string_view utf8);
  void number(double v);
  void number(float v);
  void number(double v, int decimals);          // as fixed() writes it
  void number_text(std::string_view shortest);  // a number as shortest() wrote it
  void none();
  void value(const Value& v);
  void end();

 private:
  // A row is gathered in row_ and goes to *out_ in one piece at its end, or
  // before a piece that does not fit in what is left of row_; a big piece
  // goes to *out_ straight.
  static constexpr std::size_t kRowBytes = 1024;
  // Room for n more bytes in row_ (n at most kRowBytes).
  char* room(std::size_t n) {
    if (kRowBytes - used_ < n) flush();
    return row_ + used_;
  }
  void flush() {
    out_->append(row_, used_);
    used_ = 0;
  }
  // n bytes (k to 2k) as two k-byte pieces that may overlap.
  template <std::size_t k>
  static void put_ends(char* to, const char* from, std::size_t n) {
    char a[k], b[k];
    std::memcpy(a, from, k);
    std::memcpy(b, from + n - k, k);
    std::memcpy(to, a, k);
    std::memcpy(to + n - k, b, k);
  }
  // n bytes from `from` into row_, with room for them made; quicker than
  // memcpy for the short pieces a row is made of.
  void put(const char* from, std::size_t n) {
    char* to = room(n);
    used_ += n;
    if (n > 16) {
      std::memcpy(to, from, n);
    } else if (n >= 8) {
      put_ends<8>(to, from, n);
    } else if (n >= 4) {
      put_ends<4>(to, from, n);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }
  // What goes before the next field.
  void next() {
    const Separator& s = separators_[field_++];
    if (s.size == 1) {  // a CSV comma
      *room(1) = s.text[0];
      ++used_;
    } else if (s.size <= sizeof s.text) {
      // The whole slot is copied (quicker than its size), only its text counts.
      std::memcpy(room(sizeof s.text), s.text, sizeof s.text);
      used_ += s.size;
    } else {
      flush();
      out_->append(s.long_text);
    }
  }

  // What goes before a field: the comma, and in JSON the key; in text[]
  // where it fits, else in long_text.
  struct Separator {
    char text[48] = {};
    std::size_t size = 0;
    std::string long_text;
  };

  bool json_;
  std::vector<std::string> keys_;
  std::vector<Separator> separators_;
  std::string* out_ = nullptr;
  std::size_t field_ = 0;
  char row_[kRowBytes];
  std::size_t used_ = 0;  // bytes of row_ that hold the row
};

// A table on a stream. Made, it writes the CSV header line or the opening of
// the JSON array; put writes a block of rows (any number, none too) that a
// RowWriter of the same format and keys wrote, blocks in the order given;
// finish ends the JSON array.
class TableOut {
 public:
  TableOut(std::ostream& out, const RowWriter& writer);
  void put(std::string_view rows);
  void finish();

 private:
  std::ostream& out_;
  bool json_;
  bool written_ = false;
};

// Rows kept until they are written all at once.
class Rows {
 public:
  explicit Rows(std::vector<std::string> keys) : keys_(std::move(keys)) {}
  // One row, a value for each key in order.
  void add(std::vector<Value> row) { rows_.push_back(std::move(row)); }
  void write_csv(std::ostream& out) const { write(out, Format::kCsv); }
  void write_json(std::ostream& out) const { write(out, Format::kJson); }
  bool empty() const { return rows_.empty(); }

 private:
  void write(std::ostream& out, Format format) const;

  std::vector<std::string> keys_;
  std::vector<std::vector<Value>> rows_;
};

// UTF-8 text in the character set of the output (the locale's); characters
// it lacks are transliterated or become '?'.
std::string in_charset(std::string_view utf8, const std::string& charset);

// Whether charset names UTF-8, or ASCII (the C locale's).
bool is_utf8(const std::string& charset);
bool is_ascii(const std::string& charset);

// Outside text (an argument, a line read) in the locale's character set as
// UTF-8; nullopt where it holds a byte sequence that is no character of
// that set. An ASCII locale's text is read as UTF-8, so that invalid UTF-8
// (an overlong form, a stray continuation byte) is refused there too.
std::optional<std::string> input_text(std::string_view raw, const std::string& charset);

// The same with U+FFFD for each byte that is no character.
std::string utf8_of(std::string_view raw, const std::string& charset);

// Outside text as a message shows it: read as input_text reads it, each
// byte that is no character and every control escaped as escape_controls
// does ("\xff", "\e").
std::string shown(std::string_view raw, const std::string& charset);

// UTF-8 text as the output's character set will show it (transliterated,
// '?' for what it lacks; "ß" may become "ss"), padded with blanks to width
// characters of that set, so that text columns stay aligned in any locale.
std::string padded(std::string_view utf8, std::size_t width, const std::string& charset);

}  // namespace qth::cli
