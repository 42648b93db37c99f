#include "tui/config.h"

#include "core/cp437.h"
#include "tui/screen_text.h"

namespace qth::tui {

namespace {

std::string settings_path(const App& a) { return data_path(a, "qthcalc", "cfg"); }

}  // namespace

void cfg(App& a) {
  SaveOps real;
  const FileStatus read =
      read_settings(settings_path(a), a.settings(), a.save_ops ? *a.save_ops : real);
  // After a read error the values read before it count, as from a short file;
  // the other faults leave the settings as they were.
  if (!read && read.fault != FileFault::kReadError) return;
  show_circumference(a);
  a.con.textcolor(kWhite);
}

void cfgs(App& a) {
  SaveOps real;
  if (save_settings(settings_path(a), a.settings(), a.save_ops ? *a.save_ops : real)) return;
  a.failed = true;
  if (a.hangup) return;
  Console& c = a.con;
  c.clrscr();
  for (int i = 0; i < 7; ++i) c.cputs("\r\n");
  c.cputs(" Datei \"qthcalc.cfg\" läßt sich nicht speichern!"_cp);
  // The shell goes on at the start of the next line, as after the sign-off;
  // broken before the wait, so that a signal during it changes nothing.
  c.cputs("\r\n");
  c.delay(5000);
}

std::string data_path(const App& a, std::string_view name, std::string_view ext) {
  return data_file(a.program_dir, name, ext);
}

}  // namespace qth::tui
