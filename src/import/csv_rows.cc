#include "import/csv_rows.h"

#include <csv.h>

namespace qth::importer {

namespace {

struct Collector {
  CsvRows data;
  std::vector<std::string> fields;
  std::size_t row_line = 1;
  bool row_ended = false;
};

void on_field(void* bytes, std::size_t len, void* self) {
  auto& c = *static_cast<Collector*>(self);
  c.fields.emplace_back(static_cast<const char*>(bytes), len);
}

void on_row(int, void* self) {
  auto& c = *static_cast<Collector*>(self);
  c.data.rows.push_back({c.row_line, std::move(c.fields)});
  c.fields.clear();
  c.row_ended = true;
}

// libcsv's state of a field that has begun; with `quoted` set, an open quote.
constexpr int kFieldBegun = 2;

// Parses with libcsv, feeding one line at a time to learn the line each
// row starts on.
CsvRows parse(std::string_view text, char delimiter, std::size_t first_line) {
  csv_parser p;
  Collector c;
  if (csv_init(&p, 0) != 0) return {};
  csv_set_delim(&p, static_cast<unsigned char>(delimiter));
  std::size_t line = first_line;
  bool at_row_start = true;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string_view::npos)
      end = text.size();
    else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      end += 2;
    else
      ++end;
    const std::string_view piece = text.substr(begin, end - begin);
    if (at_row_start) c.row_line = line;
    c.row_ended = false;
    csv_parse(&p, piece.data(), piece.size(), on_field, on_row, &c);
    at_row_start =
        c.row_ended || (at_row_start && piece.find_first_not_of("\r\n") == std::string_view::npos);
    ++line;
    begin = end;
  }
  if (p.pstate == kFieldBegun && p.quoted) c.data.open_quote = c.row_line;
  csv_fini(&p, on_field, on_row, &c);
  csv_free(&p);
  return std::move(c.data);
}

// ',', ';' or a tab, whichever the first row holds most of outside
// quotes; a comma when none.
char detect_delimiter(std::string_view text) {
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char ch : text) {
    if (ch == '"') quoted = !quoted;
    if (quoted) continue;
    if (ch == '\n' || ch == '\r') break;
    commas += ch == ',';
    semicolons += ch == ';';
    tabs += ch == '\t';
  }
  if (tabs > commas && tabs > semicolons) return '\t';
  return semicolons > commas ? ';' : ',';
}

}  // namespace

std::string_view trim_field(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

CsvRows read_csv_rows(std::string_view text) {
  // A first line "sep=;" as spreadsheets write it names the separator.
  if (text.size() >= 5 && lower_ascii(text.substr(0, 4)) == "sep=" &&
      std::string_view(",;\t|").find(text[4]) != std::string_view::npos &&
      (text.size() == 5 || text[5] == '\r' || text[5] == '\n')) {
    const char delimiter = text[4];
    const std::size_t lf = text.find('\n');
    return parse(lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1), delimiter,
                 2);
  }
  return parse(text, detect_delimiter(text), 1);
}

}  // namespace qth::importer
