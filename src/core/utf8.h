// UTF-8: the one decoder for text the program reads as UTF-8 (source
// literals, arguments, CSV files, messages), and the encoder. The
// terminal's key decoder keeps its own state machine: it reads a byte
// stream whose sequences arrive over time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qth::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// A code point and the number of bytes its sequence takes.
struct CodePoint {
  char32_t value;
  std::size_t size;
};

// The code point whose sequence starts s, when s starts with a well-formed
// one: an ASCII byte, or a lead byte C2-F4 with its continuation bytes
// 80-BF, no overlong form (E0 80-9F, F0 80-8F), no surrogate (ED A0-BF)
// and nothing above U+10FFFF (F4 90-BF). Nullopt for an empty s, a stray
// continuation byte, C0, C1, F5-FF, and a sequence cut short by the end of
// s or by a byte that is no continuation.
constexpr std::optional<CodePoint> decode(std::string_view s) {
  if (s.empty()) return std::nullopt;
  const auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return CodePoint{b, 1};
  std::size_t size = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  char32_t c = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    size = 2;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    size = 3;
    c = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    size = 4;
    c = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return std::nullopt;
  }
  if (s.size() < size) return std::nullopt;
  for (std::size_t k = 1; k < size; ++k) {
    const auto cont = static_cast<unsigned char>(s[k]);
    if (cont < (k == 1 ? lo : 0x80) || cont > (k == 1 ? hi : 0xBF)) return std::nullopt;
    c = (c << 6) | (cont & 0x3F);
  }
  return CodePoint{c, size};
}

// The code point at s[i] (i < s.size()), advancing i past it. A byte that
// starts no well-formed sequence reads as kReplacement and advances i by
// one, so the next byte is read afresh.
constexpr char32_t next(std::string_view s, std::size_t& i) {
  if (const auto c = decode(s.substr(i))) {
    i += c->size;
    return c->value;
  }
  ++i;
  return kReplacement;
}

// The number of code points next() reads in s.
constexpr std::size_t length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) next(s, i);
  return n;
}

// Whether all of s is well-formed UTF-8, as decode reads it.
constexpr bool valid(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = decode(s.substr(i));
    if (!c) return false;
    i += c->size;
  }
  return true;
}

// Appends the sequence of c (at most U+10FFFF).
void append(std::string& out, char32_t c);

}  // namespace qth::utf8
