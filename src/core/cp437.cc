/*
 * Converts text between UTF-8 and CP437, one character at a time.
 */
#include "core/cp437.h"

namespace qth {

std::string cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();)
    out.push_back(static_cast<char>(unicode_to_cp437(utf8::next(utf8, i))));
  return out;
}

std::string cp437_to_utf8(std::string_view bytes) {
  std::string out;
  // Without the cast, a signed char would make 0xF8 negative.
  for (char b : bytes) utf8::append(out, cp437_to_unicode(static_cast<std::uint8_t>(b)));
  return out;
}

}  // namespace qth
