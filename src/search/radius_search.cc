// Radius search: F4 / F5 set a radius and scan "relais.dat" / "digi.dat" for
// the next station within it around the own locator; Return goes on, F3
// ends the search.
#include <cstring>

#include "app/cursor.h"
#include "app/dispatch.h"
#include "app/screen_text.h"
#include "geo/geo.h"
#include "search/search.h"
#include "search/station_file.h"

namespace qth {

namespace {

constexpr long double kMinRadius = 10, kMaxRadius = 250, kRadiusStep = 5;

// Up and Down change umk in 5 km steps until Return. Each direction applies
// only its own limit, so a saved radius outside them is kept until a key
// crosses that limit.
void radius_prompt(App& a) {
  Console& c = a.con;
  for (;;) {
    c.set_cursor_visible(false);
    stanz(a, 2);
    stanz(a, 12);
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

bool letter(char ch, char last) { return ch >= 'A' && ch <= last; }
bool digit(char ch) { return ch >= '0' && ch <= '9'; }

// Only an upper-case locator has a position; other records are passed over.
bool valid_locator(const char* loc) {
  return letter(loc[0], 'R') && letter(loc[1], 'R') && digit(loc[2]) && digit(loc[3]) &&
         letter(loc[4], 'X') && letter(loc[5], 'X');
}

std::uint8_t step(App& a) {
  switch (ausl1(a)) {
    case 0: return kRadiusHit;
    case 2:
      a.ausw = 0;
      stanz(a, 2);
      stanz(a, 10);
      a.station.close();
      a.con.delay(5000);
      search::restore_floc(a);
      cursor_to_foreign_locator(a);
      return kLocators;
    default:
      a.ausw = 0;
      a.station.close();
      return kEnd;
  }
}

}  // namespace

std::uint8_t ausl1(App& a) {
  ReadFile& f = a.station;
  if (a.rr == 0) {
    if (!search::skip_header(f)) {
      search::show_file_fault(a, search::kNoData);
      return 1;
    }
    a.rr = static_cast<long double>(f.tell());
  }
  auto pos = static_cast<std::uint64_t>(a.rr);
  for (;;) {
    f.seek(pos);
    char rec[search::kRecordSize];
    const auto got = f.at_end() ? search::RecordRead::kEnd : search::read_record(f, rec, pos);
    if (got == search::RecordRead::kEnd) {
      std::memset(a.ort, 0, sizeof a.ort);
      a.rr = 0;
      return 2;
    }
    // floc follows every record tested, a faulty one too.
    std::memcpy(a.floc, rec, search::kLocatorSize);
    std::memcpy(a.ort, rec + search::kLocatorSize, search::kOrtSize);
    a.ort[search::kOrtSize] = 0;
    if (got == search::RecordRead::kBadLineEnd) {
      search::show_file_fault(a, search::kLineEndFault);
      return 1;
    }
    a.rr = static_cast<long double>(pos);
    if (!valid_locator(rec)) continue;
    a.eanz = 0;
    gradber(a);
    Entf(a);
    a.eanz = 1;
    if (a.Ent <= a.umk) return 0;
  }
}

std::uint8_t radius_search_start(App& a, std::uint8_t scan) {
  a.ausw = scan == kF4 ? 4 : 5;
  if (!search::open_station_file(a)) {
    a.ausw = 0;
    return kEnd;
  }
  std::memcpy(a.merkloc, a.floc, sizeof a.merkloc);
  radius_prompt(a);
  stanz(a, 2);
  stanz(a, 11);
  a.rr = 0;
  return step(a);
}

std::uint8_t radius_search_next(App& a) {
  a.con.set_cursor_visible(false);
  stanz(a, 2);
  stanz(a, 11);
  return step(a);
}

std::uint8_t radius_search_end(App& a) {
  a.rr = 0;
  a.ausw = 0;
  a.con.set_cursor_visible(true);
  search::restore_floc(a);
  stanz(a, 2);
  stanz(a, 10);
  cursor_to_foreign_locator(a);
  a.station.close();
  return kLocators;
}

}  // namespace qth
