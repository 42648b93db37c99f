#include "tui/settings_keys.h"

#include <cstdint>

#include "console/console.h"
#include "core/settings.h"
#include "tui/codes.h"
#include "tui/cursor.h"
#include "tui/screen_text.h"

namespace qth::tui {

std::uint8_t settings_key(App& a, std::uint8_t scan) {
  const std::uint8_t result = a.search_running() ? kTextHit : kLocators;
  switch (scan) {
    case kPgUp:
    case kPgDn: {
      const int s = a.stelle + (scan == kPgUp ? 1 : -1);
      a.stelle = static_cast<std::int8_t>(s >= kMaxDecimals ? kMaxDecimals : s <= 0 ? 0 : s);
      break;
    }
    case kAltUp:
    case kAltDown: {
      // Each key applies the limit of its own direction; a NaN from a
      // damaged configuration file counts as beyond that limit.
      float u = a.U + (scan == kAltUp ? 1.0f : -1.0f);
      if (scan == kAltUp && !(u < kMaxCircumference)) u = kMaxCircumference;
      if (scan == kAltDown && !(u > kMinCircumference)) u = kMinCircumference;
      a.U = u;
      show_circumference(a);
      a.con.textcolor(kWhite);
      break;
    }
    default: return kNothing;
  }
  cursor_to_foreign_locator(a);
  return result;
}

}  // namespace qth::tui
