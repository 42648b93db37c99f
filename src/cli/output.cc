#include "cli/output.h"

#include <iconv.h>
#include <strings.h>

#include <charconv>
#include <cstdio>
#include <ostream>
#include <string_view>

#include "core/utf8.h"

namespace qth::cli {

namespace {

template <typename T>
std::string shortest_of(T v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

void append_value(std::string& out, const Value& v, bool json) {
  if (const auto* s = std::get_if<std::string>(&v))
    out += json ? json_string(*s) : csv_field(*s);
  else if (const auto* n = std::get_if<Number>(&v))
    out += n->text;
  else if (json)
    out += "null";
}

}  // namespace

std::string shortest(double v) { return shortest_of(v); }
std::string shortest(float v) { return shortest_of(v); }

std::string csv_field(std::string_view s) {
  if (s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  return out + "\"";
}

std::string json_string(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (b < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", b);
      out += buf;
    } else {
      out.push_back(c);
    }
  }
  return out + "\"";
}

void append_csv(std::string& out, const std::vector<Value>& row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i) out += ',';
    append_value(out, row[i], false);
  }
  out += "\r\n";
}

void append_json(std::string& out, const std::vector<std::string>& keys,
                 const std::vector<Value>& row) {
  out += '{';
  for (std::size_t i = 0; i < keys.size() && i < row.size(); ++i) {
    if (i) out += ", ";
    out += json_string(keys[i]);
    out += ": ";
    append_value(out, row[i], true);
  }
  out += '}';
}

void Rows::write_csv(std::ostream& out) const {
  std::string s;
  for (std::size_t i = 0; i < keys_.size(); ++i) s += (i ? "," : "") + keys_[i];
  s += "\r\n";
  for (const auto& row : rows_) append_csv(s, row);
  out << s;
}

void Rows::write_json(std::ostream& out) const {
  std::string s = "[";
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    s += r ? ",\n  " : "\n  ";
    append_json(s, keys_, rows_[r]);
  }
  s += rows_.empty() ? "]\n" : "\n]\n";
  out << s;
}

std::string in_charset(std::string_view utf8, const std::string& charset) {
  if (strcasecmp(charset.c_str(), "UTF-8") == 0 || strcasecmp(charset.c_str(), "utf8") == 0)
    return std::string(utf8);
  const iconv_t cd = iconv_open((charset + "//TRANSLIT").c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);
  std::string out;
  std::string in(utf8);
  char* src = in.data();
  std::size_t left = in.size();
  char buf[4096];
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    const std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A character the set cannot show even transliterated: '?' for it.
      out.push_back('?');
      const auto c = utf8::decode(std::string_view(src, left));
      const std::size_t skip = c ? c->size : 1;
      src += skip;
      left -= skip;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace qth::cli
