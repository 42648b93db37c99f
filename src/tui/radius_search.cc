#include "tui/radius_search.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "core/distance_table.h"
#include "core/settings.h"
#include "core/station_record.h"
#include "core/station_scan.h"
#include "tui/codes.h"
#include "tui/cursor.h"
#include "tui/distance.h"
#include "tui/locators.h"
#include "tui/panel.h"
#include "tui/screen_text.h"
#include "tui/station_file.h"

namespace qth::tui {

namespace {

// Up and Down change umk in 5 km steps until Return. Each direction applies
// only its own limit, so a saved radius outside them is kept until a key
// crosses that limit.
void radius_prompt(App& a) {
  Console& c = a.con;
  for (;;) {
    c.set_cursor_visible(false);
    stanz(a, kPanelClearLine);
    stanz(a, kPanelRadiusPrompt);
    const std::uint8_t k = c.getch();
    if (k == kReturn) return;
    if (k == 0) {
      const std::uint8_t scan = c.getch();
      if (scan == kUp) {
        a.umk += kRadiusStep;
        if (a.umk >= kMaxRadius) a.umk = kMaxRadius;
        continue;
      }
      if (scan == kDown) {
        a.umk -= kRadiusStep;
        if (a.umk <= kMinRadius) a.umk = kMinRadius;
        continue;
      }
    }
    Beep(a);
    cstel(a, 1);
  }
}

// One record's distance as the calculator computes it: the record's
// locator goes into floc, gradber and Entf run with the display off.
float measure(App& a, const char* loc) {
  std::memcpy(a.floc, loc, station_record::kLocator.width);
  a.eanz = 0;
  gradber(a);
  Entf(a);
  a.eanz = 1;
  return a.Ent;
}

// The distance table for the own locator, built when the own locator (or
// pi) changed since the last step; each step's radius test computes what
// its radius needs of it.
search::DistanceTable& distance_table(App& a) {
  if (!a.radius_table || !a.radius_table->built_for(a.eloc, a.pi))
    a.radius_table = std::make_unique<search::DistanceTable>(a.eloc, a.pi);
  return *a.radius_table;
}

std::uint8_t step(App& a) {
  switch (ausl1(a)) {
    case 0: return kRadiusHit;
    case 2: return end_search(a, {kPanelClearLine, kPanelRadiusEnd}, true);
    default:
      a.ausw = kNoSearch;
      a.station.close();
      return kEnd;
  }
}

}  // namespace

// One step of the core's radius scan; the decisions and the distance of a
// hit are those of measure(). What the record by record computation leaves
// is left too: floc holds the last record read, and E, Ent and the four
// coordinates the last one measured.
std::uint8_t ausl1(App& a) {
  ReadFile& f = a.station;
  const auto check_stop = [&] { a.con.check_stop(); };
  if (!find_start(a)) return 1;
  const search::RadiusTest test(distance_table(a), a.U, a.umk);
  const search::ScanStep step =
      search::radius_step(f, static_cast<std::uint64_t>(a.rr), test, check_stop);
  auto leave_last = [&] {
    if (step.last_measured) measure(a, step.last_measured->data());
    if (step.last_read) std::memcpy(a.floc, step.last_read->data(), station_record::kLocator.width);
  };
  auto take_ort = [&] {
    std::memcpy(a.ort, step.record.data() + station_record::kAfterLocator.offset,
                station_record::kAfterLocator.width);
    a.ort[station_record::kAfterLocator.width] = 0;
  };
  switch (step.outcome) {
    case search::ScanStep::Outcome::kHit:
      measure(a, step.record.data());
      take_ort();
      a.rr = static_cast<long double>(step.next_line);
      return 0;
    case search::ScanStep::Outcome::kLineEndFault:
      leave_last();
      take_ort();
      a.rr = static_cast<long double>(step.offset);
      show_file_fault(a, kLineEndFault);
      return 1;
    case search::ScanStep::Outcome::kEnd: break;
  }
  leave_last();
  std::memset(a.ort, 0, sizeof a.ort);
  a.rr = 0;
  return 2;
}

std::uint8_t radius_search_start(App& a, std::uint8_t scan) {
  if (!begin_search(a, scan == kF4 ? kRadiusRelais : kRadiusDigi)) return kEnd;
  radius_prompt(a);
  show_scanning(a, kPanelRadiusScanning);
  a.rr = 0;
  return step(a);
}

std::uint8_t radius_search_next(App& a) {
  show_scanning(a, kPanelRadiusScanning);
  return step(a);
}

std::uint8_t radius_search_end(App& a) {
  return end_search(a, {kPanelClearLine, kPanelRadiusEnd}, false);
}

}  // namespace qth::tui
