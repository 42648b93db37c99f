// Fuzzes the station list scan: arbitrary bytes as "relais.dat", searched
// first by text and then by radius through the key dispatch and the main
// loop, step by step as Return goes on, each step checked against a plain
// model of the file layout.
//
// Input: a length byte n, then 2 + n % 19 bytes choosing the search text
// (n / 19 % 4 chooses the scan's blocks and threads: the program's, or
// blocks of 1, 2 or 7 lines on 3, 2 or 4 threads),
// a radius byte, a flags byte, six bytes choosing the own locator, the
// extra bytes the flags ask for, and the file. Flags:
// - bits 0-1: a settings key after every hit (none, PgUp, Alt-Up, Alt-Down);
// - bit 2: about 64 KiB of records that match nothing after the file's
//   header, so that records straddle the reader's buffer; one extra byte
//   varies the amount;
// - bit 3: values as a damaged configuration file may hold them: the own
//   locator's bytes as they are, and 4 + 10 extra bytes for the earth
//   circumference and the radius in their file form;
// - bits 4-7: F3 after that many hits (0: scan to the end).
#include <stdlib.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/block_scan.h"
#include "testing/fuzz_support.h"
#include "testing/test_console.h"
#include "tui/config.h"
#include "tui/dispatch.h"
#include "tui/distance.h"
#include "tui/locators.h"
#include "tui/main_loop.h"
#include "tui/state.h"

namespace {

using qth::TestConsole;
using qth::tui::App;

using qth::fuzz::require;

constexpr std::size_t kRecord = 73;
constexpr int kStepLimit = 100000;

const std::string& program_dir() {
  static const std::string dir = [] {
    std::string path = qth::fuzz::make_temp_dir("station-scan-fuzz");
    // A small channel table, so that hits also draw a found box.
    qth::fuzz::write_file(path + "/kanal.txt",
                          "Kanal RX TX:\r\n"
                          "AB12              430.1250            437.7250   \r\n"
                          "R3X               145.0875            145.6875   \r\n");
    return path;
  }();
  return dir;
}

void write_station_file(const std::string& bytes) {
  qth::fuzz::write_file(program_dir() + "/relais.dat", bytes);
}

// ---------------------------------------------------------------------------
// The file as the search must see it.

struct Line {
  std::size_t start, next;  // offset of the record, offset of the line after it
  bool good;                // false: the line end is not CR LF's LF
};

struct Model {
  bool header_ok = false;
  std::size_t first = 0;    // offset after the header
  std::vector<Line> lines;  // up to and including the first bad one
};

// Header: up to the first "TX:" and two more bytes; the file holds no data
// when it ends on the byte that completes a "TX:" found after the first
// three bytes, or before any. Records: 73 bytes and a line end whose
// second byte is LF; a record of 73 bytes that ends the file counts.
Model model_of(const std::string& s) {
  Model m;
  const std::size_t n = s.size();
  std::size_t j = 2;
  for (;; ++j) {
    if (j >= n) return m;
    if (j > 2 && j + 1 == n) return m;
    if (s[j] == ':' && s[j - 1] == 'X' && s[j - 2] == 'T') break;
  }
  m.header_ok = true;
  m.first = std::min(j + 3, n);
  for (std::size_t pos = m.first; pos < n && n - pos >= kRecord;) {
    const std::size_t end = pos + kRecord;
    if (end == n) {
      m.lines.push_back({pos, n, true});
      break;
    }
    if (n - end < 2 || s[end + 1] != '\n') {
      m.lines.push_back({pos, 0, false});
      break;
    }
    m.lines.push_back({pos, end + 2, true});
    pos = end + 2;
  }
  return m;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool valid_locator(const char* l) {
  auto in = [](char c, char lo, char hi) { return c >= lo && c <= hi; };
  return in(l[0], 'A', 'R') && in(l[1], 'A', 'R') && in(l[2], '0', '9') && in(l[3], '0', '9') &&
         in(l[4], 'A', 'X') && in(l[5], 'A', 'X');
}

// ---------------------------------------------------------------------------
// One program, driven key by key.

struct Run {
  TestConsole con;
  App a{con};
  const std::string& file;
  const std::string lowered;  // the file with A-Z folded, as the match sees it
  const Model& m;
  std::uint8_t settings_scan;
  int stop_after;

  Run(const std::string& f, const Model& model, std::uint8_t scan, int stop)
      : file(f), lowered(lower(f)), m(model), settings_scan(scan), stop_after(stop) {
    a.program_dir = program_dir();
    qth::tui::startup(a);
  }

  // One key press through ein() and the main loop; every scripted key used.
  std::uint8_t press() {
    const std::uint8_t code = qth::tui::ein(a);
    require(con.keys_left() == 0, "a key of the step was left over");
    a.bb = code;
    return code;
  }

  void taken(const Line& l) {
    require(std::memcmp(a.floc, file.data() + l.start, 6) == 0, "floc is not the record's locator");
    require(a.floc[6] == 0, "floc lost its terminator");
    require(std::memcmp(a.ort, file.data() + l.start + 6, kRecord - 6) == 0 && a.ort[67] == 0,
            "ort is not the record's station text");
  }

  void ended(const char* saved_floc, std::uint8_t code) {
    require(code == qth::tui::kLocators, "the search ended with another code");
    require(a.ausw == 0, "ausw is set after the end");
    require(a.rr == 0, "rr is not back to 0 at the end");
    require(std::memcmp(a.floc, saved_floc, sizeof a.floc) == 0, "floc is not restored");
    require(!a.station.is_open(), "the station file stays open");
  }

  void faulted(std::uint8_t code) {
    require(code == qth::tui::kEnd, "a faulty file did not end the program");
    require(a.ausw == 0 && !a.station.is_open(), "the search state survives a fault");
  }

  // After a hit: optionally a settings key (redraws the station) and F3.
  bool after_hit(int hits, const char* saved_floc) {
    if (settings_scan != 0) {
      con.ext(settings_scan);
      require(press() == qth::tui::kTextHit, "a settings key in a search did not redraw");
      qth::tui::act(a);
    }
    if (stop_after != 0 && hits >= stop_after) {
      con.ext(qth::kF3);
      ended(saved_floc, press());
      qth::tui::act(a);
      require(a.rr == 0, "rr is not back to 0 after F3");
      return false;
    }
    return true;
  }

  void text_search(const std::string& text) {
    char saved_floc[10];
    std::memcpy(saved_floc, a.floc, sizeof saved_floc);
    const std::string want = lower(text);
    con.ext(qth::kF1);
    con.type(text);
    if (text.size() < 20) con.key(qth::kReturn);  // a 20th character starts at once
    std::size_t at = 0;                           // the next model line to test
    for (int hits = 0, steps = 0;; ++steps) {
      require(steps < kStepLimit, "too many steps");
      char before[10];
      std::memcpy(before, a.floc, sizeof before);
      const std::uint8_t code = press();
      // Where the model says this step stops.
      std::size_t i = at;
      while (i < m.lines.size() && m.lines[i].good &&
             std::string_view(lowered).substr(m.lines[i].start, kRecord).find(want) ==
                 std::string_view::npos)
        ++i;
      if (!m.header_ok || (i < m.lines.size() && !m.lines[i].good)) {
        faulted(code);
        require(std::memcmp(a.floc, before, sizeof before) == 0, "a fault changed floc");
        return;
      }
      if (i == m.lines.size()) {
        ended(saved_floc, code);
        require(a.ort[0] == 0, "ort is not empty at the end of the file");
        qth::tui::act(a);
        require(a.rr == 0, "rr is not back to 0 at the end");
        return;
      }
      require(code == qth::tui::kTextHit, "a matching record was not found");
      taken(m.lines[i]);
      require(a.rr == static_cast<long double>(m.lines[i].next - 1), "rr is not on the hit's LF");
      require(a.ausw == 1 && a.station.is_open(), "the search is not active after a hit");
      qth::tui::act(a);
      at = i + 1;
      if (!after_hit(++hits, saved_floc)) return;
      con.key(qth::kReturn);
    }
  }

  // Whether a record lies inside the radius, measured record by record as
  // the calculator measures: its locator as floc, gradber, Entf.
  bool inside(const Line& l, float& distance) {
    const char* loc = file.data() + l.start;
    if (!valid_locator(loc)) return false;
    qth::TestConsole quiet;
    App calc{quiet};
    std::memcpy(calc.eloc, a.eloc, sizeof calc.eloc);
    std::memcpy(calc.floc, loc, 6);
    calc.U = a.U;
    calc.eanz = 0;
    qth::tui::gradber(calc);
    qth::tui::Entf(calc);
    distance = calc.Ent;
    return calc.Ent <= a.umk;
  }

  void radius_search() {
    char saved_floc[10];
    std::memcpy(saved_floc, a.floc, sizeof saved_floc);
    con.ext(qth::kF4);
    con.key(qth::kReturn);  // the radius is set already
    std::size_t at = 0;
    for (int hits = 0, steps = 0;; ++steps) {
      require(steps < kStepLimit, "too many steps");
      const std::uint8_t code = press();
      require(a.eanz == 1, "the distance display stays switched off");
      std::size_t i = at;
      float distance = 0;
      while (i < m.lines.size() && m.lines[i].good && !inside(m.lines[i], distance)) ++i;
      if (!m.header_ok || (i < m.lines.size() && !m.lines[i].good)) {
        faulted(code);
        // Every record read goes into floc, the faulty one too.
        if (m.header_ok)
          require(std::memcmp(a.floc, file.data() + m.lines[i].start, 6) == 0,
                  "floc is not the faulty record's locator");
        return;
      }
      if (i == m.lines.size()) {
        ended(saved_floc, code);
        require(a.ort[0] == 0, "ort is not empty at the end of the file");
        qth::tui::act(a);
        require(a.rr == 0, "rr is not back to 0 at the end");
        return;
      }
      require(code == qth::tui::kRadiusHit, "the first station inside the radius was not found");
      taken(m.lines[i]);
      require(a.rr == static_cast<long double>(m.lines[i].next), "rr is not on the next line");
      require(a.Ent == distance, "the hit's distance is not the calculator's");
      require(a.ausw == 4 && a.station.is_open(), "the search is not active after a hit");
      qth::tui::act(a);
      at = i + 1;
      if (!after_hit(++hits, saved_floc)) return;
      con.key(qth::kReturn);
    }
  }
};

constexpr std::string_view kTextChars =
    "abcdefghijklmnopqrstuvwxyz0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::uint8_t kSettings[] = {0, qth::kPgUp, qth::kAltUp, qth::kAltDown};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };

  const std::uint8_t n = next();
  const std::size_t length = 2 + n % 19;
  constexpr qth::search::ScanShape kScanShapes[] = {{}, {1, 3}, {2, 2}, {7, 4}};
  qth::search::set_scan_shape(kScanShapes[n / 19 % 4]);
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text.push_back(kTextChars[next() % kTextChars.size()]);
  const long double radius = 10 + 5 * (next() % 49);
  const std::uint8_t flags = next();
  char own[7] = {};
  const char first[] = {'A', 'A', '0', '0', 'A', 'A'};
  const int range[] = {18, 18, 10, 10, 24, 24};
  const bool raw = (flags & 8) != 0;
  for (int i = 0; i < 6; ++i) {
    const std::uint8_t b = next();
    own[i] = static_cast<char>(raw ? b : first[i] + b % range[i]);
  }
  const int fillers = flags & 4 ? 872 + next() % 3 : 0;
  float circumference = 40029.0f;
  long double umk = radius;
  if (raw) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t{next()} << (8 * i);
    circumference = std::bit_cast<float>(u);
    qth::Extended80 e;
    for (auto& b : e) b = next();
    umk = qth::decode_extended(e);
  }
  std::string file(reinterpret_cast<const char*>(data) + at, size - at);
  const std::size_t header = file.find("TX:");
  if (fillers != 0 && header != std::string::npos && header + 5 <= file.size()) {
    // Records that match nothing, so that the input's own records come
    // after the reader's first 64 KiB.
    const std::string filler = std::string(kRecord, '.') + "\r\n";
    std::string records;
    for (int i = 0; i < fillers; ++i) records += filler;
    file.insert(header + 5, records);
  }
  write_station_file(file);
  const Model m = model_of(file);

  const std::uint8_t settings = kSettings[flags & 3];
  const int stop_after = flags >> 4;
  {
    Run r(file, m, settings, stop_after);
    r.text_search(text);
  }
  {
    Run r(file, m, settings, stop_after);
    std::memcpy(r.a.eloc, own, sizeof own);
    r.a.U = circumference;
    r.a.umk = umk;
    r.radius_search();
  }
  return 0;
}
