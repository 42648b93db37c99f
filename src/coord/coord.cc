/*
 * Only hexumw() computes: '7' gives 7 and a blank 0; the others leave the App untouched.
 */
#include "coord/coord.h"

namespace qth {
void spgrad(App&) {}
void spanz(App&) {}
void dezumw(App&) {}
std::uint8_t hexumw(std::uint8_t x) { return x == ' ' ? 0 : static_cast<std::uint8_t>(x - '0'); }
std::uint8_t dms_key(App&, std::uint8_t) { return 0; }
std::uint8_t decimal_key(App&, std::uint8_t) { return 0; }
}  // namespace qth
