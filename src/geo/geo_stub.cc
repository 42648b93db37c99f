/*
 * Gives these functions bodies without effect: the ones with a result return 0 whatever they are
 * passed, the others leave the App as it was.
 */
#include "geo/geo.h"

namespace qth {
float L1(std::uint8_t) { return 0; }
float L2(std::uint8_t) { return 0; }
float L3(std::uint8_t) { return 0; }
float B1(std::uint8_t) { return 0; }
float B2(std::uint8_t) { return 0; }
float B3(std::uint8_t) { return 0; }
void gradber(App&) {}
void ELoc(App&) {}
void FLoc(App&) {}
void Entf(App&) {}
void Wink(App&) {}
void anzgrad(App&) {}
std::uint8_t locator_key(App&, std::uint8_t) { return 0; }
std::uint8_t locator_step(App&, std::uint8_t) { return 0; }
std::uint8_t settings_key(App&, std::uint8_t) { return 0; }
}  // namespace qth
