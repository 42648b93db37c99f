// Fuzzes the configuration file: arbitrary bytes as "qthcalc.cfg", then
// the start-up, a few key presses through the dispatch and the main loop,
// and the shutdown with its save. The values must be taken as stored and
// saved as they are in memory.
//
// Input: a byte k; k % 16 key choices follow (15: a fixed sequence of the
// settings keys, the Ctrl-arrows and Up on the locator instead), then up to
// 200 bytes of the file. The choices include whole searches over small
// station lists, which then run with the radius and circumference read.
#include <stdlib.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/fuzz_support.h"
#include "testing/test_console.h"
#include "tui/config.h"
#include "tui/dispatch.h"
#include "tui/main_loop.h"
#include "tui/state.h"

namespace {

using qth::tui::App;

using qth::fuzz::require;
using qth::fuzz::write_file;

constexpr std::size_t kMaxFile = 200;

std::string record(const char* text) {
  std::string r(text);
  r.resize(73, ' ');
  return r + "\r\n";
}

// A directory with small station lists and a channel table, so that the
// searches run with the values the file gave.
const std::string& program_dir() {
  static const std::string dir = [] {
    std::string path = qth::fuzz::make_temp_dir("config-fuzz");
    const std::string header = "Loc    QTH                          Call      Kanal TX:\r\n";
    const std::string stations =
        header + record("JO62QM Musterstadt Sendeturm        QQ0ABC    AB12   abc FM  QQ1XYZ") +
        record("JO61QM Gleicher Locator             QQ0GLE    R3X") +
        record("AA00AA Suedwestecke                 QQ0SW     R3X") +
        record("RR99XX Nordostecke                  QQ0NO     R3X");
    for (const char* name : {"/relais.dat", "/digi.dat"}) write_file(path + name, stations);
    write_file(path + "/kanal.txt",
               header + "AB12              430.1250            437.7250   \r\n");
    return path;
  }();
  return dir;
}

// The real save without forcing anything to the disk, which would only
// slow the runs down.
struct NoSync : qth::SaveOps {
  bool flush(int) override { return true; }
  bool rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0;
  }
};

struct Key {
  std::uint8_t first, scan;
};
// One choice of the input: a key, or the keys of a whole search prompt.
struct Press {
  Key keys[4];
  int count = 1;
};
constexpr Press ext(std::uint8_t scan) { return {{{0, scan}}}; }
constexpr Press key(std::uint8_t b) { return {{{b, 0}}}; }

using namespace qth;  // the key names
// clang-format off
constexpr Press kPresses[] = {
    ext(kPgUp), ext(kPgDn), ext(kAltUp), ext(kAltDown), ext(kCtrlLeft), ext(kCtrlRight),
    ext(kCtrlUp), ext(kCtrlDown), ext(kUp), ext(kDown), ext(kLeft), ext(kRight),
    key(kReturn), key(kEsc), key('0'), key('5'), key('9'), key('a'), key('N'), key('S'),
    key('O'), key('W'), key('X'), key(' '), key(kBackspace), ext(kF3),
    // The searches, with the radius as the file left it or one step changed.
    {{{0, kF4}, {kReturn, 0}}, 2},
    {{{0, kF5}, {0, kUp}, {kReturn, 0}}, 3},
    {{{0, kF4}, {0, kDown}, {kReturn, 0}}, 3},
    {{{0, kF1}, {'j', 0}, {'o', 0}, {kReturn, 0}}, 4},
};
constexpr Press kFixed[] = {
    ext(kUp), ext(kPgUp), ext(kAltUp), ext(kCtrlUp), ext(kCtrlRight), ext(kCtrlDown),
    ext(kCtrlLeft), ext(kPgDn), ext(kAltDown),
};
// clang-format on

bool valid_locator(const char* l) {
  auto in = [](char c, char lo, char hi) { return c >= lo && c <= hi; };
  return in(l[0], 'A', 'R') && in(l[1], 'A', 'R') && in(l[2], '0', '9') && in(l[3], '0', '9') &&
         in(l[4], 'A', 'X') && in(l[5], 'A', 'X');
}

// Equal values, or NaNs of the same sign.
bool same(long double x, long double y) {
  if (std::isnan(x) || std::isnan(y))
    return std::isnan(x) && std::isnan(y) && std::signbit(x) == std::signbit(y);
  return x == y && std::signbit(x) == std::signbit(y);
}

long double umk_of(const std::uint8_t* image) {
  qth::Extended80 e;
  std::memcpy(e.data(), image, e.size());
  return qth::decode_extended(e);
}

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::vector<std::uint8_t> out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  std::uint8_t buf[512];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  const int count = size == 0 ? 0 : data[at++] % 16;
  std::vector<Press> presses;
  if (count == 15) {
    presses.assign(std::begin(kFixed), std::end(kFixed));
  } else {
    for (int i = 0; i < count && at < size; ++i)
      presses.push_back(kPresses[data[at++] % std::size(kPresses)]);
  }
  const std::size_t file_size = std::min(size - at, kMaxFile);
  const std::string path = program_dir() + "/qthcalc.cfg";
  write_file(path, std::string_view(reinterpret_cast<const char*>(data + at), file_size));

  qth::TestConsole con;
  App a{con};
  NoSync ops;
  a.program_dir = program_dir();
  a.save_ops = &ops;
  qth::tui::startup(a);

  // What was read: the start values, overwritten by the bytes the file has.
  std::uint8_t image[qth::kSettingsValuesSize] = {
      'J',  'O',  '6',  '1',  'Q', 'M', 0, 'J', 'N', '5', '9', 'N',  'M',  0,   0x00,
      0x5D, 0x1C, 0x47, 0x01, 0,   0,   0, 0,   0,   0,   0,   0x96, 0x06, 0x40};
  std::memcpy(image, data + at, std::min(file_size, sizeof image));
  // A value outside the range of its keys comes back as the start value.
  const float stored_u = std::bit_cast<float>(image[14] | image[15] << 8 | image[16] << 16 |
                                              std::uint32_t{image[17]} << 24);
  const bool u_kept = stored_u >= 39940.0f && stored_u <= 40078.0f;
  const auto stored_stelle = static_cast<std::int8_t>(image[18]);
  const bool stelle_kept = stored_stelle >= 0 && stored_stelle <= 3;
  const long double stored_umk = umk_of(image + 19);
  const bool umk_kept = stored_umk >= 10 && stored_umk <= 250;
  require(std::memcmp(a.eloc, image, 7) == 0 && std::memcmp(a.floc, image + 7, 7) == 0,
          "the locators are not taken as stored");
  require(std::bit_cast<std::uint32_t>(a.U) ==
              std::bit_cast<std::uint32_t>(u_kept ? stored_u : 40029.0f),
          "the circumference is not taken as stored or replaced by its start value");
  require(a.stelle == (stelle_kept ? stored_stelle : 1),
          "the decimals are not taken as stored or replaced by their start value");
  require(same(a.umk, umk_kept ? stored_umk : 150.0L),
          "the radius is not taken as stored or replaced by its start value");

  // Each choice through ein() and the main loop, until its keys are used:
  // a key refused in a search leaves the rest of its prompt to the loop.
  for (const Press& p : presses) {
    for (int i = 0; i < p.count; ++i) {
      if (p.keys[i].first == 0)
        con.ext(p.keys[i].scan);
      else
        con.key(p.keys[i].first);
    }
    bool running = true;
    while (running && con.keys_left() > 0) {
      const std::uint8_t code = qth::tui::ein(a);
      a.bb = code;
      running = qth::tui::act(a);
      // Both locators follow a changed coordinate, whatever it is.
      if (code == qth::tui::kDecimal || code == qth::tui::kDms)
        require(valid_locator(a.eloc) && valid_locator(a.floc),
                "a coordinate change left a locator that is none");
    }
    if (!running) break;
  }

  qth::tui::shutdown(a);
  const std::vector<std::uint8_t> saved = read_file(path);
  require(saved.size() == qth::kSettingsSize, "the saved file is not 147 bytes");
  require(std::memcmp(saved.data(), a.eloc, 7) == 0 && std::memcmp(&saved[7], a.floc, 7) == 0,
          "the locators are not saved as they are");
  require(std::memcmp(&saved[14], &a.U, 4) == 0, "the circumference is not saved as it is");
  require(static_cast<std::int8_t>(saved[18]) == a.stelle, "the decimals are not saved");
  require(same(umk_of(&saved[19]), a.umk), "the radius does not survive the save");
  if (presses.empty() && u_kept && stelle_kept)
    require(std::memcmp(saved.data(), image, 19) == 0, "a start without keys changed the values");
  ::unlink(path.c_str());
  return 0;
}
