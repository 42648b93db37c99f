/*
 * Turns one key press into one result code. ein reads a byte, raises letters to capitals, filters
 * it by whether a search is running, and passes it to the search, to the editor of the cursor's
 * field or, after a zero byte, to extended, which reads the scan code that follows. The code
 * returned tells the main loop what to recompute. The cursor state in App picks the field, so
 * navigation decides where later keys go.
 */
#include "tui/dispatch.h"

#include "tui/cursor.h"
#include "tui/decimal_edit.h"
#include "tui/dms_edit.h"
#include "tui/locator_edit.h"
#include "tui/radius_search.h"
#include "tui/rotator_keys.h"
#include "tui/screen_text.h"
#include "tui/settings_keys.h"
#include "tui/text_search.h"

namespace qth::tui {

namespace {

std::uint8_t refuse(App& a) {
  Beep(a);
  cstel(a, 1);
  return kNothing;
}

// Rows 1 and 2 belong to the own station, 3 and 4 to the foreign one: from czei 3 cloc becomes 2,
// and locator_key then writes into floc.
void ctrl_arrow_cloc(App& a) { a.cloc = (a.czei == 1 || a.czei == 2) ? 1 : 2; }

// Left, Right and the Ctrl-arrows: move the cursor, recompute nothing.
std::uint8_t navigate(App& a, std::uint8_t scan) {
  switch (scan) {
    case kRight:
      ++a.cx;
      cstel(a, 1);
      break;
    case kLeft:
      --a.cx;
      cstel(a, 2);
      break;
    case kCtrlLeft:
      // The Ctrl-arrows stop at the edges without wrapping, cspa at 1 and 3, czei at 1 and 4; at
      // an edge the cursor is merely placed again.
      if (a.cspa > 1) --a.cspa;
      ctrl_arrow_cloc(a);
      cpos(a);
      break;
    case kCtrlRight:
      if (a.cspa < 3) ++a.cspa;
      ctrl_arrow_cloc(a);
      cpos(a);
      break;
    case kCtrlDown:
      if (a.czei < 4) ++a.czei;
      a.cloc = 2;
      cpos(a);
      break;
    case kCtrlUp:
      if (a.czei > 1) --a.czei;
      a.cloc = 1;
      cpos(a);
      break;
  }
  return kNothing;
}

// A new scan code has to be listed here as well as in extended, or it is refused before it reaches
// its handler.
bool accepted_scan(const App& a, std::uint8_t scan) {
  switch (scan) {
    case kPgUp:
    case kPgDn:
    case kAltUp:
    case kAltDown: return true;
    case kF3: return a.search_running();
    case kF6:
    case kF7: return a.rotator != nullptr;
    case kUp:
    case kDown:
    case kCtrlUp:
    case kCtrlDown:
    case kCtrlRight:
    case kCtrlLeft:
    case kRight:
    case kF4:
    case kF5:
    case kF1:
    case kF2:
    case kLeft: return !a.search_running();
    default: return false;
  }
}

std::uint8_t extended(App& a) {
  const std::uint8_t scan = a.con.getch();
  if (!accepted_scan(a, scan)) return refuse(a);
  switch (scan) {
    case kF1:
    case kF2: return text_search_start(a, scan);
    case kF3:
      if (text_search(a.ausw)) return text_search_end(a);
      if (radius_search(a.ausw)) return radius_search_end(a);
      return kNothing;
    case kF4:
    case kF5: return radius_search_start(a, scan);
    case kF6:
    case kF7: return rotator_key(a, scan);
    case kPgUp:
    case kPgDn:
    case kAltUp:
    case kAltDown: return settings_key(a, scan);
    case kUp:
    case kDown: return locator_step(a, scan);
    // Just the cursor keys are left by now, since accepted_scan has turned away unknown codes.
    default: return navigate(a, scan);
  }
}

// Field editing, by the cursor's field, in the order the fields are tested.
std::uint8_t edit_field(App& a, std::uint8_t key) {
  if (a.cspa == 2 || a.cspa == 3) {
    if (a.czei == 2 || a.czei == 4) return dms_key(a, key);
    if (a.czei == 1 || a.czei == 3) return decimal_key(a, key);
  }
  if (a.cspa == 1) return locator_key(a, key);
  return kNothing;
}

}  // namespace

std::uint8_t ein(App& a) {
  std::uint8_t key = a.con.getch();
  // The editors compare with capitals: a typed 'o' reaches dms_key as 'O', its letter for east.
  if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 'a' + 'A');

  const bool always = key == 0 || key == kEsc || key == kReturn;
  // Letters end at X, so Y and Z are refused; during a search none of these keys pass.
  const bool when_idle = key == ' ' || (key >= 'A' && key <= 'X') || (key >= '0' && key <= '9');
  if (!always && !(when_idle && !a.search_running())) return refuse(a);

  if (key == 0) return extended(a);
  if (key == kEsc) {
    if (!a.search_running()) return kEnd;
    Beep3(a);
    return kNothing;
  }
  // With no search running, Return goes on to edit_field like a typed character.
  if (key == kReturn && a.search_running()) {
    if (text_search(a.ausw)) return text_search_next(a);
    if (radius_search(a.ausw)) return radius_search_next(a);
  }
  return edit_field(a, key);
}

}  // namespace qth::tui
