/*
 * Turns text into printable ASCII byte by byte; a tab, for instance, becomes \x09.
 */
#include "core/printable.h"

namespace qth {

std::string escape_controls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char ch : text) {
    // Unsigned, since a negative char would upset the range tests and kHex index.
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

}  // namespace qth
