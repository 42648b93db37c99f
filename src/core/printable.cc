/*
 * Both functions copy text through and spell out unsafe bytes as visible escapes, the UTF-8 one
 * passing whatever it doesn't keep to the other, byte by byte.
 */
#include "core/printable.h"

#include "core/utf8.h"

namespace qth {

std::string escape_controls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '\\')
      out += "\\\\";
    else if (b == 0x1B)
      out += "\\e";
    else if (b < 0x20 || b >= 0x7F)
      out += {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
    else
      out.push_back(ch);
  }
  return out;
}

std::string escape_controls_utf8(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = utf8::decode(utf8.substr(i));
    // U+0085 decodes but lies below 0xA0, so its bytes C2 85 come out as \xc2\x85.
    if (c && c->value >= 0xA0) {
      out += utf8.substr(i, c->size);
      i += c->size;
    } else {
      out += escape_controls(utf8.substr(i, 1));  // ASCII, a control, or a stray byte
      ++i;
    }
  }
  return out;
}

}  // namespace qth
