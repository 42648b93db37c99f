/*
 * Converts text between UTF-8 and CP437, with one CP437 byte for each decoded character.
 */
#include "core/cp437.h"

namespace qth {

std::string cp437(std::string_view utf8) {
  std::string out;
  // decode_utf8 moves i past what it read, so the loop has no step of its own.
  for (std::size_t i = 0; i < utf8.size();)
    out.push_back(static_cast<char>(unicode_to_cp437(decode_utf8(utf8.data(), utf8.size(), i))));
  return out;
}

// U+00B0 becomes C2 B0: 0xB0 >> 6 is 2 and the low six bits are 0x30. The three-byte form reaches
// up to U+FFFF.
static void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string cp437_to_utf8(std::string_view bytes) {
  std::string out;
  for (char b : bytes) append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(b)));
  return out;
}

}  // namespace qth
