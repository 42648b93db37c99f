#include "tui/text_search.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "core/record_match.h"
#include "core/station_record.h"
#include "core/station_scan.h"
#include "tui/codes.h"
#include "tui/cursor.h"
#include "tui/panel.h"
#include "tui/screen_text.h"
#include "tui/station_file.h"

namespace qth::tui {

namespace {

constexpr std::size_t kMaxText = 20;

bool text_key(std::uint8_t k) {
  return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z') || (k >= '0' && k <= '9') || k == ' ';
}

// Reads sucht with echo: 2 to 20 letters, digits and blanks. The echo is
// repaired after every key that is not stored, so the screen always shows
// exactly the text stored so far.
void read_search_text(App& a) {
  Console& c = a.con;
  std::memset(a.sucht, 0, sizeof a.sucht);
  std::size_t count = 0;
  for (;;) {
    const int x = c.wherex(), y = c.wherey();
    const std::uint8_t k = c.getche();
    if (k == kReturn) {
      if (count >= 2) return;
      Beep(a);
      c.gotoxy(x, y);
    } else if (k == kBackspace) {
      if (count == 0) {
        c.gotoxy(x, y);  // the echo moved left onto the prompt
        continue;
      }
      a.sucht[--count] = 0;
      c.cputs(" ");
      c.gotoxy(x - 1, y);
    } else if (text_key(k)) {
      a.sucht[count++] = static_cast<char>(k);
      if (count == kMaxText) return;
    } else {
      // A refused byte, also the zero byte of a function or cursor key.
      Beep(a);
      c.gotoxy(x, y);
      c.cputs(" ");
      c.gotoxy(x, y);
    }
  }
}

// The result code of a text-search step.
std::uint8_t step(App& a) {
  switch (ausl(a)) {
    case 0: return kTextHit;
    case 2: return end_search(a, {kPanelClearLine, kPanelTextEnd}, true);
    default:
      a.station.close();
      a.ausw = kNoSearch;
      return kEnd;
  }
}

}  // namespace

// One step of the core's text scan. It leaves sort and sucht as a test of
// one record after the other would: sort holds the last record tested,
// folded, and sucht is folded once a record has been tested.
std::uint8_t ausl(App& a) {
  ReadFile& f = a.station;
  const auto check_stop = [&] { a.con.check_stop(); };
  if (!find_start(a)) return 1;
  const std::size_t n = strnlen(a.sucht, sizeof a.sucht - 1);
  char needle[sizeof a.sucht];
  search::lower_case(needle, a.sucht, n);
  const search::ScanStep step = search::text_step(f, static_cast<std::uint64_t>(a.rr),
                                                  std::string_view(needle, n), check_stop);
  if (step.last_tested) {
    search::lower_case(a.sort, step.last_tested->data(), station_record::kSize);
    a.sort[station_record::kSize] = 0;
    search::lower_case(a.sucht, a.sucht, n);
  }
  switch (step.outcome) {
    case search::ScanStep::Outcome::kHit:
      std::memcpy(a.floc, step.record.data(), station_record::kLocator.width);
      std::memcpy(a.ort, step.record.data() + station_record::kAfterLocator.offset,
                  station_record::kAfterLocator.width);
      a.ort[station_record::kAfterLocator.width] = 0;
      // On the record's LF; Return steps over it.
      a.rr = static_cast<long double>(step.next_line - 1);
      return 0;
    case search::ScanStep::Outcome::kLineEndFault: show_file_fault(a, kLineEndFault); return 1;
    case search::ScanStep::Outcome::kEnd: break;
  }
  std::memset(a.ort, 0, sizeof a.ort);
  a.rr = 0;
  return 2;
}

std::uint8_t text_search_start(App& a, std::uint8_t scan) {
  if (!begin_search(a, scan == kF1 ? kTextRelais : kTextDigi)) return kEnd;
  a.con.set_cursor_visible(true);
  stanz(a, kPanelClearLine);
  stanz(a, kPanelTextPrompt);
  read_search_text(a);
  show_scanning(a, kPanelTextScanning);
  a.rr = 0;
  return step(a);
}

std::uint8_t text_search_next(App& a) {
  a.rr += 1;
  show_scanning(a, kPanelTextScanning);
  return step(a);
}

std::uint8_t text_search_end(App& a) {
  return end_search(a, {kPanelClearLine, kPanelNormal, kPanelTextBorder}, false);
}

}  // namespace qth::tui
