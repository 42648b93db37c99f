#include "import/text.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "core/cp437.h"
#include "core/utf8.h"

namespace qth::importer {

namespace {

// Converts with iconv into UTF-8. With latin1_fallback a byte the source
// code page does not define is taken as its Latin-1 character; without it
// such a byte makes the conversion fail.
std::optional<std::string> iconv_to_utf8(const char* from, std::string_view in,
                                         bool latin1_fallback) {
  iconv_t cd = iconv_open("UTF-8", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(in.size() * 3 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  bool ok = true;
  while (src_left > 0) {
    if (iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG || !latin1_fallback) {
      ok = false;
      break;
    }
    // An undefined byte (EILSEQ) or a cut sequence at the end (EINVAL).
    std::string one;
    utf8::append(one, static_cast<unsigned char>(*src));
    if (one.size() > dst_left) {
      ok = false;
      break;
    }
    for (char b : one) *dst++ = b;
    dst_left -= one.size();
    ++src;
    --src_left;
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(out.size() - dst_left);
  return out;
}

bool is_control(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

bool is_blank(char32_t c) {
  return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// Soft hyphen, zero-width and direction marks, byte order mark and combining accents: they take no
// column, so cp437_of gives an empty string for them instead of a blank.
bool is_invisible(char32_t c) {
  return c == 0xAD || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF || (c >= 0x0300 && c <= 0x036F);
}

// Transliterations of U+00A0 to U+00FF; only used where CP437 lacks the
// character. Null: none.
// clang-format off
constexpr std::array<const char*, 96> kLatin1 = {
    " ", "!", "c", "L", nullptr, "Y", "|", nullptr, "\"", "(c)", "a", "<<", "-", "", "(R)", "-",
    "o", "+-", "2", "3", "'", "u", nullptr, ".", ",", "1", "o", ">>", "1/4", "1/2", "3/4", "?",
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "Th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", ":", "o", "u", "u", "u", "u", "y", "th", "y",
};
// U+0100 to U+017F, one letter each; '#' marks the five with two.
constexpr std::string_view kLatinExtendedA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi##JjKkkLlLlLlLlLlNnNnNn#NnOoOoOo##"
    "RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// clang-format on
static_assert(kLatinExtendedA.size() == 0x80);

std::optional<std::string> transliteration(char32_t c) {
  if (c >= 0xA0 && c <= 0xFF) {
    const char* t = kLatin1[c - 0xA0];
    // A std::string must not be built from a null pointer.
    if (t == nullptr) return std::nullopt;
    return std::string(t);
  }
  if (c >= 0x100 && c <= 0x17F) {
    // The two-letter cases and U+0149 are picked out before the table is used, so its '#' is not
    // written. Any other letter is found by its offset: U+0161 is entry 0x61, 's'.
    switch (c) {
      case 0x132: return "IJ";
      case 0x133: return "ij";
      case 0x149: return "n";
      case 0x152: return "OE";
      case 0x153: return "oe";
      default: return std::string(1, kLatinExtendedA[c - 0x100]);
    }
  }
  switch (c) {
    case 0x218: return "S";
    case 0x219: return "s";
    case 0x21A: return "T";
    case 0x21B: return "t";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212: return "-";
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032: return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033: return "\"";
    case 0x2022: return "*";
    case 0x2026: return "...";
    case 0x20AC: return "EUR";
    case 0x2122: return "TM";
    default: return std::nullopt;
  }
}

// A letter and a following combining accent as one character, where the
// pair has a CP437 character; 0 otherwise.
char32_t compose(char32_t base, char32_t mark) {
  struct Pair {
    char32_t base, mark, result;
  };
  // clang-format off
  static constexpr Pair kPairs[] = {
      {'a', 0x300, 0xE0}, {'e', 0x300, 0xE8}, {'i', 0x300, 0xEC}, {'o', 0x300, 0xF2},
      {'u', 0x300, 0xF9}, {'a', 0x301, 0xE1}, {'e', 0x301, 0xE9}, {'i', 0x301, 0xED},
      {'o', 0x301, 0xF3}, {'u', 0x301, 0xFA}, {'E', 0x301, 0xC9}, {'a', 0x302, 0xE2},
      {'e', 0x302, 0xEA}, {'i', 0x302, 0xEE}, {'o', 0x302, 0xF4}, {'u', 0x302, 0xFB},
      {'n', 0x303, 0xF1}, {'N', 0x303, 0xD1}, {'a', 0x308, 0xE4}, {'e', 0x308, 0xEB},
      {'i', 0x308, 0xEF}, {'o', 0x308, 0xF6}, {'u', 0x308, 0xFC}, {'y', 0x308, 0xFF},
      {'A', 0x308, 0xC4}, {'O', 0x308, 0xD6}, {'U', 0x308, 0xDC}, {'a', 0x30A, 0xE5},
      {'A', 0x30A, 0xC5}, {'c', 0x327, 0xE7}, {'C', 0x327, 0xC7},
  };
  // clang-format on
  for (const Pair& p : kPairs)
    if (p.base == base && p.mark == mark) return p.result;
  return 0;
}

// The same range counts as invisible in cp437_of, so an accent with no letter before it vanishes.
bool is_combining(char32_t c) { return c >= 0x300 && c <= 0x36F; }

}  // namespace

namespace {

// Windows-1252 text as UTF-8.
std::string from_1252(std::string_view bytes) {
  auto text = iconv_to_utf8("WINDOWS-1252", bytes, true);
  if (!text) text = iconv_to_utf8("ISO-8859-1", bytes, true);
  if (text) return std::move(*text);
  std::string out;
  for (char b : bytes) utf8::append(out, static_cast<unsigned char>(b));
  return out;
}

bool ascii(std::string_view bytes) {
  for (char b : bytes)
    if (static_cast<unsigned char>(b) >= 0x80) return false;
  return true;
}

}  // namespace

DecodedInput decode_input(std::string_view bytes) {
  DecodedInput d;
  // The mark is taken off before the text is judged: it says nothing about
  // the rest, which a spreadsheet may still have saved in its own code page.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (auto utf8 = iconv_to_utf8("UTF-8", bytes, false)) {
    d.utf8 = std::move(*utf8);
    return d;
  }
  // Each line by its own encoding: a file whose lines were pasted together
  // from two sources holds both.
  d.latin1 = true;
  std::vector<std::size_t> lines_1252;
  bool utf8_text = false;
  std::size_t number = 1;
  for (std::size_t begin = 0; begin < bytes.size(); ++number) {
    std::size_t end = bytes.find('\n', begin);
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    const std::string_view line = bytes.substr(begin, end - begin);
    begin = end;
    if (ascii(line)) {
      d.utf8 += line;
    } else if (auto utf8 = iconv_to_utf8("UTF-8", line, false)) {
      d.utf8 += *utf8;
      utf8_text = true;
    } else {
      d.utf8 += from_1252(line);
      lines_1252.push_back(number);
    }
  }
  if (utf8_text) d.mixed_1252_lines = std::move(lines_1252);
  return d;
}

std::optional<std::string> cp437_of(char32_t c) {
  // Controls come before the ASCII case, which would pass line feed or 0x7F through as they are.
  if (is_control(c) || is_blank(c)) return " ";
  if (is_invisible(c)) return "";
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  // A real question mark has already returned as ASCII, so '?' here is taken as no match.
  const std::uint8_t b = unicode_to_cp437(c);
  // The glyphs of the control range are no characters to write.
  if (b != '?' && b >= 0x20 && b != 0x7F) return std::string(1, static_cast<char>(b));
  return transliteration(c);
}

std::string to_cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    // A line break inside a quoted field is one blank, also as CR LF.
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    char32_t c = utf8::next(utf8, i);
    while (i < utf8.size()) {
      std::size_t j = i;
      const char32_t mark = utf8::next(utf8, j);
      if (!is_combining(mark)) break;
      if (const char32_t joined = compose(c, mark)) c = joined;
      i = j;  // an accent without a CP437 form is dropped
    }
    const auto bytes = cp437_of(c);
    out += bytes ? *bytes : std::string("?");
  }
  return out;
}

std::string fit(std::string_view cp437, std::size_t width) {
  // Cutting at a byte is right for CP437 but could split a character in UTF-8.
  std::string s(cp437.substr(0, width));
  s.resize(width, ' ');
  return s;
}

std::string printable(std::string_view utf8, std::size_t max) {
  std::string out;
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    if (count == max) return out + "…";
    const char32_t c = utf8::next(utf8, i);
    const bool bad = c == 0xFFFD || is_control(c) || (c >= 0x200B && c <= 0x200F) ||
                     (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069);
    utf8::append(out, bad ? U'?' : c);
    ++count;
  }
  return out;
}

std::string quoted(std::string_view utf8) { return "„" + printable(utf8) + "“"; }

std::string quoted_cp437(std::string_view bytes) {
  // One byte more than printable shows by default, so that a longer value still gets its ellipsis.
  return "„" + printable(cp437_to_utf8(bytes.substr(0, 41))) + "“";
}

}  // namespace qth::importer
