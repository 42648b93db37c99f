#include "tui/station_file.h"

#include <cstring>
#include <string>

#include "tui/config.h"
#include "tui/search.h"

namespace qth::search {

const char* station_file_name(std::uint8_t ausw) {
  return ausw == 1 || ausw == 4 ? "relais" : "digi";
}

bool open_station_file(App& a) {
  const char* name = station_file_name(a.ausw);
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

void show_file_fault(App& a, std::string_view second_line) {
  // The search is over: the program ends with what it found so far.
  a.station.close();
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
  stanz(a, 2);
  stanz(a, state);
  a.con.present();
}

void restore_floc(App& a) { std::memcpy(a.floc, a.merkloc, sizeof a.floc); }

}  // namespace qth::search
