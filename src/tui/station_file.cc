/*
 * Takes a station search from opening its list to its end, for text and radius search alike. The
 * state between the steps lies in the App: ausw, the open station, rr and merkloc. begin_search
 * comes first, find_start then gives a step its position, and end_search or show_file_fault closes
 * the list again.
 */
#include "tui/station_file.h"

#include <cstring>
#include <optional>
#include <string>

#include "core/station_scan.h"
#include "tui/config.h"
#include "tui/cursor.h"
#include "tui/panel.h"

namespace qth::tui {

const char* station_file_name(std::uint8_t ausw) {
  return ausw == kTextRelais || ausw == kRadiusRelais ? "relais" : "digi";
}

bool open_station_file(App& a, std::uint8_t kind) {
  const char* name = station_file_name(kind);
  if (a.station.open(data_path(a, name, "dat"))) return true;
  Console& c = a.con;
  c.clrscr();
  for (int i = 0; i < 5; ++i) c.cputs("\r\n");
  c.cputs(std::string(12, ' '));
  c.cputs("Datei \"" + std::string(name) + ".dat\" nicht vorhanden!!!");
  a.failed = true;
  c.delay(5000);
  return false;
}

bool begin_search(App& a, std::uint8_t kind) {
  if (!open_station_file(a, kind)) return false;
  // Set only once the list is open, so a failure leaves no search running and merkloc as it was.
  a.ausw = kind;
  std::memcpy(a.merkloc, a.floc, sizeof a.merkloc);
  return true;
}

bool find_start(App& a) {
  // Records start after the header, so 0 is never a record's position and can mark the first step.
  if (a.rr != 0) return true;
  const std::optional<std::uint64_t> start =
      search::records_start(a.station, [&] { a.con.check_stop(); });
  if (!start) {
    show_file_fault(a, kNoData);
    return false;
  }
  a.rr = static_cast<long double>(*start);
  return true;
}

void show_file_fault(App& a, std::string_view second_line) {
  // The search is over: the program ends with what it found so far.
  a.station.close();
  a.ausw = kNoSearch;
  a.failed = true;
  Console& c = a.con;
  c.clrscr();
  for (int i = 0; i < 4; ++i) c.cputs("\r\n");
  c.cputs(std::string(7, ' '));
  c.cputs("Fehler der Auslese-Datei !!!");
  c.cputs("\r\n");
  c.cputs(std::string(7, ' '));
  c.cputs(second_line);
  c.delay(5000);
}

void show_scanning(App& a, std::uint8_t state) {
  a.con.set_cursor_visible(false);
  stanz(a, kPanelClearLine);
  stanz(a, state);
  a.con.present();
}

std::uint8_t end_search(App& a, std::initializer_list<std::uint8_t> panels, bool end_of_list) {
  // begin_search leaves rr alone; an old offset here would make the next find_start skip the
  // header.
  a.rr = 0;
  a.ausw = kNoSearch;
  if (!end_of_list) a.con.set_cursor_visible(true);
  a.station.close();
  // Over before the pause: a signal during it ends a finished search.
  restore_floc(a);
  // Drawn in the order given: the text search passes the clearing state first, so that it does not
  // wipe what follows.
  for (const std::uint8_t panel : panels) stanz(a, panel);
  if (end_of_list) a.con.delay(5000);
  cursor_to_foreign_locator(a);
  return kLocators;
}

// Needs an earlier begin_search, since merkloc holds only zeros until then.
void restore_floc(App& a) { std::memcpy(a.floc, a.merkloc, sizeof a.floc); }

}  // namespace qth::tui
