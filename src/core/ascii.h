// Case of the ASCII letters alone. Locators, modes, units and column names
// are ASCII, so the locale's idea of case (some fold 'i' to a dotted capital
// outside ASCII) must have no say in them.
#pragma once

namespace qth {

constexpr char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace qth
