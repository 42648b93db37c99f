#include "tui/config.h"

#include <cstring>

#include "core/cp437.h"
#include "tui/screen_text.h"

namespace qth::tui {

namespace {

Settings settings_of(const App& a) {
  Settings s;
  std::memcpy(s.eloc, a.eloc, sizeof s.eloc);
  std::memcpy(s.floc, a.floc, sizeof s.floc);
  s.U = a.U;
  s.stelle = a.stelle;
  s.umk = a.umk;
  return s;
}

std::string settings_path(const App& a) { return data_path(a, "qthcalc", "cfg"); }

}  // namespace

void cfg(App& a) {
  SaveOps real;
  Settings s = settings_of(a);
  const FileStatus read = read_settings(settings_path(a), s, a.save_ops ? *a.save_ops : real);
  // After a read error the values read before it count, as from a short file.
  if (!read && read.fault != FileFault::kReadError) return;
  std::memcpy(a.eloc, s.eloc, sizeof a.eloc);
  std::memcpy(a.floc, s.floc, sizeof a.floc);
  a.U = s.U;
  a.stelle = s.stelle;
  a.umk = s.umk;
  show_circumference(a);
  a.con.textcolor(kWhite);
}

void cfgs(App& a) {
  SaveOps real;
  if (save_settings(settings_path(a), settings_of(a), a.save_ops ? *a.save_ops : real)) return;
  a.failed = true;
  if (a.hangup) return;
  Console& c = a.con;
  c.clrscr();
  for (int i = 0; i < 7; ++i) c.cputs("\r\n");
  c.cputs(" Datei \"qthcalc.cfg\" läßt sich nicht speichern!"_cp);
  c.delay(5000);
}

std::string data_path(const App& a, std::string_view name, std::string_view ext) {
  return data_file(a.program_dir, name, ext);
}

}  // namespace qth::tui
