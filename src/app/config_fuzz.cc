// Fuzzes the configuration file: arbitrary bytes as "qthcalc.cfg", then
// the start-up, a few key presses through the dispatch and the main loop,
// and the shutdown with its save. The values must be taken as stored and
// saved as they are in memory.
//
// Input: a byte k; k % 16 key choices follow (15: a fixed sequence of the
// settings keys, the Ctrl-arrows and Up on the locator instead), then up to
// 200 bytes of the file.
#include <stdlib.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/dispatch.h"
#include "app/main_loop.h"
#include "app/state.h"
#include "console/test_console.h"

namespace {

using qth::App;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "configuration invariant broken: %s\n", what);
  std::abort();
}

constexpr std::size_t kMaxFile = 200;

const std::string& program_dir() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/config-fuzz-XXXXXX";
    require(::mkdtemp(tmpl.data()) != nullptr, "no temp directory");
    return tmpl;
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
constexpr Key kKeys[] = {
    {0, qth::kPgUp},      {0, qth::kPgDn},      {0, qth::kAltUp},     {0, qth::kAltDown},
    {0, qth::kCtrlLeft},  {0, qth::kCtrlRight}, {0, qth::kCtrlUp},    {0, qth::kCtrlDown},
    {0, qth::kUp},        {0, qth::kDown},      {0, qth::kLeft},      {0, qth::kRight},
    {0, qth::kF4},        {qth::kReturn, 0},    {qth::kEsc, 0},       {'0', 0},
    {'5', 0},             {'9', 0},             {'a', 0},             {'N', 0},
    {'S', 0},             {'O', 0},             {'W', 0},             {'X', 0},
    {' ', 0},             {qth::kBackspace, 0},
};
constexpr Key kFixed[] = {{0, qth::kUp},       {0, qth::kPgUp},     {0, qth::kAltUp},
                          {0, qth::kCtrlUp},   {0, qth::kCtrlRight}, {0, qth::kCtrlDown},
                          {0, qth::kCtrlLeft}, {0, qth::kPgDn},     {0, qth::kAltDown}};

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

void write_file(const std::string& path, const std::uint8_t* bytes, std::size_t n) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  require(f != nullptr, "cannot write the configuration file");
  if (n != 0) std::fwrite(bytes, 1, n, f);
  std::fclose(f);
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
  std::vector<Key> keys;
  if (count == 15) {
    keys.assign(std::begin(kFixed), std::end(kFixed));
  } else {
    for (int i = 0; i < count && at < size; ++i)
      keys.push_back(kKeys[data[at++] % std::size(kKeys)]);
  }
  const std::size_t file_size = std::min(size - at, kMaxFile);
  const std::string path = program_dir() + "/qthcalc.cfg";
  write_file(path, data + at, file_size);

  qth::TestConsole con;
  App a{con};
  NoSync ops;
  a.program_dir = program_dir();
  a.save_ops = &ops;
  qth::startup(a);

  // What was read: the start values, overwritten by the bytes the file has.
  std::uint8_t image[qth::kConfigValuesSize] = {'J', 'O', '6', '1', 'Q', 'M', 0,    'J',
                                                'N', '5', '9', 'N', 'M', 0,   0x00, 0x5D,
                                                0x1C, 0x47, 0x01, 0,   0,   0,    0,    0,
                                                0,    0,    0x96, 0x06, 0x40};
  std::memcpy(image, data + at, std::min(file_size, sizeof image));
  require(std::memcmp(a.eloc, image, 7) == 0 && std::memcmp(a.floc, image + 7, 7) == 0,
          "the locators are not taken as stored");
  require(std::bit_cast<std::uint32_t>(a.U) ==
              (image[14] | image[15] << 8 | image[16] << 16 | std::uint32_t{image[17]} << 24),
          "the circumference is not taken as stored");
  require(a.stelle == static_cast<std::int8_t>(image[18]), "the decimals are not taken as stored");
  require(same(a.umk, umk_of(image + 19)), "the radius is not taken as stored");

  bool running = true;
  for (const Key& k : keys) {
    if (k.first == 0)
      con.ext(k.scan);
    else
      con.key(k.first);
    a.bb = qth::ein(a);
    require(con.keys_left() == 0, "a key press left a key over");
    running = qth::act(a);
    if (!running) break;
  }

  qth::shutdown(a);
  const std::vector<std::uint8_t> saved = read_file(path);
  require(saved.size() == qth::kConfigSize, "the saved file is not 147 bytes");
  require(std::memcmp(saved.data(), a.eloc, 7) == 0 && std::memcmp(&saved[7], a.floc, 7) == 0,
          "the locators are not saved as they are");
  require(std::memcmp(&saved[14], &a.U, 4) == 0, "the circumference is not saved as it is");
  require(static_cast<std::int8_t>(saved[18]) == a.stelle, "the decimals are not saved");
  require(same(umk_of(&saved[19]), a.umk), "the radius does not survive the save");
  if (keys.empty())
    require(std::memcmp(saved.data(), image, 19) == 0, "a start without keys changed the values");
  ::unlink(path.c_str());
  return 0;
}
