#include "cli/output.h"

#include <iconv.h>
#include <strings.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string_view>

#include "core/printable.h"
#include "core/utf8.h"

namespace qth::cli {

namespace {

template <typename T>
void append_shortest(std::string& out, T v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void append_csv_field(std::string& out, std::string_view s) {
  if (s.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += s;
    return;
  }
  out += '"';
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_json_string(std::string& out, std::string_view s) {
  out += '"';
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", b);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

std::string shortest(double v) {
  std::string s;
  append_shortest(s, v);
  return s;
}

namespace {

// The two digits of 0 to 99, one pair after the other.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of n from the right, ending at `at`; the first of them is
// returned. With width, zeros fill to that many digits.
char* digits_before(char* at, std::uint64_t n, int width = 1) {
  char* const stop = at - width;
  while (n >= 100) {
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (n >= 10) {
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * n, 2);
  } else {
    *--at = static_cast<char>('0' + n);
  }
  while (at > stop) *--at = '0';
  return at;
}

// The three digits of 0 to 999, four bytes apart.
constexpr auto kDigitTriples = [] {
  std::array<char, 4000> triples{};
  for (int i = 0; i < 1000; ++i) {
    triples[4 * i] = static_cast<char>('0' + i / 100);
    triples[4 * i + 1] = static_cast<char>('0' + i / 10 % 10);
    triples[4 * i + 2] = static_cast<char>('0' + i % 10);
  }
  return triples;
}();

// Exactly D digits of n (below 10^D), zeros in front, ending at `end`:
// three at a time, then two or one, in steps of a fixed count.
template <int D>
void fixed_digits(char* end, std::uint64_t n) {
  if constexpr (D >= 3) {
    std::memcpy(end - 3, kDigitTriples.data() + 4 * (n % 1000), 3);
    fixed_digits<D - 3>(end - 3, n / 1000);
  } else if constexpr (D == 2) {
    std::memcpy(end - 2, kDigitPairs + 2 * n, 2);
  } else if constexpr (D == 1) {
    end[-1] = static_cast<char>('0' + n);
  }
}

// The number of decimal digits of n (1 for 0), without a branch the
// processor could guess wrong: from the number of its bits, 1233 / 4096
// being just above log10(2), then one comparison.
int digit_count(std::uint64_t n) {
  static constexpr auto kPowers = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t p = 1;
    for (std::uint64_t& v : powers) {
      v = p;
      p *= 10;  // past the last, a harmless wrap
    }
    return powers;
  }();
  const int below = (64 - __builtin_clzll(n | 1)) * 1233 >> 12;
  return below + ((n | 1) >= kPowers[below] ? 1 : 0);
}

// n / 10^D with D decimals, trailing zeros and a bare point dropped,
// written from `to` on; their end is returned. At most 18 bytes for n
// below 2^52. The digits go to their place at once: gathered elsewhere and
// copied, they would be read back before the processor has them in its cache.
template <int D>
char* put_scaled(char* to, std::uint64_t n, bool negative) {
  constexpr std::uint64_t kTen = [] {
    std::uint64_t t = 1;
    for (int i = 0; i < D; ++i) t *= 10;
    return t;
  }();
  if (negative && n != 0) *to++ = '-';
  const std::uint64_t whole = n / kTen;
  char* end = to + digit_count(whole);
  digits_before(end, whole);
  if constexpr (D > 0) {
    // All D decimals, then the trailing zeros taken back (the point stops it).
    *end = '.';
    fixed_digits<D>(end + 1 + D, n % kTen);
    char* last = end + D;
    while (*last == '0') --last;
    end = *last == '.' ? last : last + 1;
  }
  return end;
}

// The most quick_fixed writes.
constexpr std::size_t kQuickFixedBytes = 18;

// What append_fixed writes for v, from `to` on, where the quick way gives
// it: its end; nullptr elsewhere.
char* quick_fixed(char* to, double v, int decimals) {
  // For |v| times the power of ten below 2^52, the digits the library's
  // conversion gives are those of the integer nearest to the exact product
  // (half to even). The product x rounded to double lies within half its
  // step of the exact one, and fma gives the difference exactly; the step
  // is at most 1/2, so x's distance to the integer below it decides, but
  // where it is exactly 1/2, and then the difference does.
  static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  static char* (*const kScaled[])(char*, std::uint64_t, bool) = {
      put_scaled<0>, put_scaled<1>, put_scaled<2>, put_scaled<3>, put_scaled<4>,
      put_scaled<5>, put_scaled<6>, put_scaled<7>, put_scaled<8>, put_scaled<9>};
  if (decimals < 0 || decimals > 9) return nullptr;
  const double p = kPowers[decimals];
  const double a = std::fabs(v);
  const double x = a * p;
  if (!(x < 0x1p52)) return nullptr;  // NaN too
  std::uint64_t n = 0;
  // Below 1/4 the exact product rounds to 0 (and its difference to x might
  // not be exact).
  if (x >= 0.25) {
    n = static_cast<std::uint64_t>(static_cast<std::int64_t>(x));  // x's whole part
    const double frac = x - static_cast<double>(n);                // exact
    if (frac == 0.5) [[unlikely]] {
      const double rest = std::fma(a, p, -x);
      if (rest > 0 || (rest == 0 && n % 2 != 0)) ++n;
    } else {
      // Half the figures round up: as a sum, not as a guess.
      n += frac > 0.5 ? 1 : 0;
    }
  }
  return kScaled[decimals](to, n, v < 0);
}

}  // namespace

void append_fixed(std::string& out, double v, int decimals) {
  char buf[kQuickFixedBytes];
  if (const char* end = quick_fixed(buf, v, decimals)) {
    out.append(buf, static_cast<std::size_t>(end - buf));
    return;
  }
  out += fixed(v, decimals);
}

std::string fixed(double v, int decimals) {
  // Room for the largest double with the decimals asked for.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  if (s.find('.') != std::string_view::npos) {
    s.remove_suffix(s.size() - 1 - s.find_last_not_of('0'));
    if (s.back() == '.') s.remove_suffix(1);
  }
  if (s == "-0") s.remove_prefix(1);
  return std::string(s);
}

std::string shortest(float v) {
  std::string s;
  append_shortest(s, v);
  return s;
}

RowWriter::RowWriter(Format format, std::vector<std::string> keys)
    : json_(format == Format::kJson), keys_(std::move(keys)) {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    // Built in its place: a string moved in here made GCC's link-time
    // optimiser warn, wrongly, of a long text copied into a short string's
    // own buffer.
    Separator s;
    std::string& separator = s.long_text;
    separator = i == 0 ? "" : json_ ? ", " : ",";
    if (json_) {
      append_json_string(separator, keys_[i]);
      separator += ": ";
    }
    s.size = separator.size();
    if (separator.size() <= sizeof s.text) {
      std::memcpy(s.text, separator.data(), separator.size());
      separator.clear();
    }
    separators_.push_back(std::move(s));
  }
}

// A JSON row starts with the comma that parts it from the one before;
// TableOut drops it before the table's first row.
void RowWriter::begin(std::string& out) {
  out_ = &out;
  field_ = 0;
  used_ = 0;
  if (json_) {
    std::memcpy(room(5), ",\n  {", 5);
    used_ += 5;
  }
}

void RowWriter::text(std::string_view utf8) {
  next();
  // Printable ASCII without a quote, a comma (CSV) or a backslash (JSON),
  // as a locator or a call sign is, stands as it is (in JSON between its
  // quotes).
  const char special = json_ ? '\\' : ',';
  bool plain = true;
  for (const char c : utf8) plain = plain && c >= 0x20 && c <= 0x7E && c != '"' && c != special;
  if (plain && utf8.size() <= kRowBytes - 2) {
    if (json_) put("\"", 1);
    put(utf8.data(), utf8.size());
    if (json_) put("\"", 1);
    return;
  }
  flush();
  if (plain) {
    if (json_) out_->push_back('"');
    out_->append(utf8);
    if (json_) out_->push_back('"');
    return;
  }
  std::string mended;
  if (!utf8::valid(utf8)) {
    for (std::size_t i = 0; i < utf8.size();) utf8::append(mended, utf8::next(utf8, i));
    utf8 = mended;
  }
  if (json_)
    append_json_string(*out_, utf8);
  else
    append_csv_field(*out_, utf8);
}

void RowWriter::number(double v) {
  next();
  flush();
  append_shortest(*out_, v);
}

void RowWriter::number(float v) {
  next();
  flush();
  append_shortest(*out_, v);
}

void RowWriter::number(double v, int decimals) {
  next();
  if (const char* end = quick_fixed(room(kQuickFixedBytes), v, decimals)) {
    used_ = static_cast<std::size_t>(end - row_);
    return;
  }
  flush();
  append_fixed(*out_, v, decimals);
}

void RowWriter::number_text(std::string_view shortest) {
  next();
  if (shortest.size() <= kRowBytes) {
    put(shortest.data(), shortest.size());
    return;
  }
  flush();
  *out_ += shortest;
}

void RowWriter::none() {
  next();
  if (json_) {
    std::memcpy(room(4), "null", 4);
    used_ += 4;
  }
}

void RowWriter::value(const Value& v) {
  if (const auto* s = std::get_if<std::string>(&v))
    text(*s);
  else if (const auto* n = std::get_if<Number>(&v))
    number_text(n->text);
  else
    none();
}

void RowWriter::end() {
  if (json_) {
    *room(1) = '}';
    used_ += 1;
  } else {
    std::memcpy(room(2), "\r\n", 2);
    used_ += 2;
  }
  flush();
}

TableOut::TableOut(std::ostream& out, const RowWriter& writer) : out_(out), json_(writer.json()) {
  if (json_) {
    out_ << '[';
    return;
  }
  std::string header;
  for (std::size_t i = 0; i < writer.keys().size(); ++i)
    header += (i ? "," : "") + writer.keys()[i];
  out_ << header << "\r\n";
}

void TableOut::put(std::string_view rows) {
  if (rows.empty()) return;
  if (json_ && !written_) rows.remove_prefix(1);
  out_ << rows;
  written_ = true;
}

void TableOut::finish() {
  if (json_) out_ << (written_ ? "\n]\n" : "]\n");
}

void Rows::write(std::ostream& out, Format format) const {
  RowWriter writer(format, keys_);
  std::string s;
  for (const auto& row : rows_) {
    writer.begin(s);
    for (const Value& v : row) writer.value(v);
    writer.end();
  }
  TableOut table(out, writer);
  table.put(s);
  table.finish();
}

bool is_utf8(const std::string& charset) {
  return strcasecmp(charset.c_str(), "UTF-8") == 0 || strcasecmp(charset.c_str(), "utf8") == 0;
}

bool is_ascii(const std::string& charset) {
  return strcasecmp(charset.c_str(), "ANSI_X3.4-1968") == 0 ||
         strcasecmp(charset.c_str(), "US-ASCII") == 0 || strcasecmp(charset.c_str(), "ASCII") == 0;
}

namespace {

// Outside text in the locale's character set, handed on as pieces of
// UTF-8 (text) and the bytes that are no character of it (fault). Text of
// an ASCII locale (the C locale's) is read as UTF-8, the only reading its
// bytes above 0x7F have.
template <typename OnText, typename OnFault>
void from_charset(std::string_view raw, const std::string& charset, OnText text, OnFault fault) {
  if (is_utf8(charset) || is_ascii(charset)) {
    std::size_t start = 0, i = 0;
    while (i < raw.size()) {
      if (const auto c = utf8::decode(raw.substr(i))) {
        i += c->size;
        continue;
      }
      text(raw.substr(start, i - start));
      fault(raw[i]);
      start = ++i;
    }
    text(raw.substr(start));
    return;
  }
  const iconv_t cd = iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (char c : raw) fault(c);
    return;
  }
  std::string in(raw);
  char* src = in.data();
  std::size_t left = in.size();
  char buf[4096];
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    const std::size_t r = iconv(cd, &src, &left, &dst, &room);
    text(std::string_view(buf, static_cast<std::size_t>(dst - buf)));  // whole characters only
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      fault(*src);
      ++src;
      --left;
    }
  }
  iconv_close(cd);
}

}  // namespace

std::optional<std::string> input_text(std::string_view raw, const std::string& charset) {
  std::string out;
  bool faulty = false;
  from_charset(
      raw, charset, [&out](std::string_view utf8) { out += utf8; },
      [&faulty](char) { faulty = true; });
  if (faulty) return std::nullopt;
  return out;
}

std::string utf8_of(std::string_view raw, const std::string& charset) {
  if ((is_utf8(charset) || is_ascii(charset)) && utf8::valid(raw)) return std::string(raw);
  std::string out;
  from_charset(
      raw, charset, [&out](std::string_view utf8) { out += utf8; },
      [&out](char) { utf8::append(out, utf8::kReplacement); });
  return out;
}

std::string shown(std::string_view raw, const std::string& charset) {
  std::string out;
  from_charset(
      raw, charset, [&out](std::string_view utf8) { out += escape_controls_utf8(utf8); },
      [&out](char c) { out += escape_controls(std::string_view(&c, 1)); });
  return out;
}

std::string in_charset(std::string_view utf8, const std::string& charset) {
  if (is_utf8(charset)) return std::string(utf8);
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

std::string padded(std::string_view utf8, std::size_t width, const std::string& charset) {
  std::string s =
      is_utf8(charset) ? std::string(utf8) : utf8_of(in_charset(utf8, charset), charset);
  const std::size_t n = utf8::length(s);
  if (n < width) s.append(width - n, ' ');
  return s;
}

}  // namespace qth::cli
