// Fuzzes the settings codec: arbitrary bytes as the contents of
// "qthcalc.cfg", read over the start values as the start-up reads them,
// then the image a save writes of what was read. The values must be taken
// as stored (or get their start values where no save can hold them), saved
// as they are, and read back from the image unchanged.
//
// Input: the file's bytes.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/settings.h"
#include "testing/fuzz_support.h"

namespace {

using qth::fuzz::require;

// Equal values, or NaNs of the same sign.
bool same(long double x, long double y) {
  if (std::isnan(x) || std::isnan(y))
    return std::isnan(x) && std::isnan(y) && std::signbit(x) == std::signbit(y);
  return x == y && std::signbit(x) == std::signbit(y);
}

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

std::uint32_t u32_at(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
}

long double umk_at(const std::uint8_t* p) {
  qth::Extended80 e;
  std::memcpy(e.data(), p, e.size());
  return qth::decode_extended(e);
}

bool same_settings(const qth::Settings& x, const qth::Settings& y) {
  return std::memcmp(x.eloc, y.eloc, sizeof x.eloc) == 0 &&
         std::memcmp(x.floc, y.floc, sizeof x.floc) == 0 && bits(x.U) == bits(y.U) &&
         x.stelle == y.stelle && same(x.umk, y.umk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  qth::Settings s = qth::start_settings();
  qth::read_settings_bytes(file, s);

  // What was read: the start values, overwritten by the bytes the file has.
  std::uint8_t image[qth::kSettingsValuesSize] = {
      'J',  'O',  '6',  '1',  'Q', 'M', 0, 'J', 'N', '5', '9', 'N',  'M',  0,   0x00,
      0x5D, 0x1C, 0x47, 0x01, 0,   0,   0, 0,   0,   0,   0,   0x96, 0x06, 0x40};
  std::memcpy(image, data, std::min(size, sizeof image));
  // A value outside the range of its keys comes back as the start value.
  const float stored_u = std::bit_cast<float>(u32_at(image + 14));
  const bool u_kept = stored_u >= 39940.0f && stored_u <= 40078.0f;
  const auto stored_stelle = static_cast<std::int8_t>(image[18]);
  const bool stelle_kept = stored_stelle >= 0 && stored_stelle <= 3;
  const long double stored_umk = umk_at(image + 19);
  const bool umk_kept = stored_umk >= 10 && stored_umk <= 250;
  require(std::memcmp(s.eloc, image, 7) == 0 && std::memcmp(s.floc, image + 7, 7) == 0,
          "the locators are not taken as stored");
  require(bits(s.U) == bits(u_kept ? stored_u : 40029.0f),
          "the circumference is not taken as stored or replaced by its start value");
  require(s.stelle == (stelle_kept ? stored_stelle : 1),
          "the decimals are not taken as stored or replaced by their start value");
  require(same(s.umk, umk_kept ? stored_umk : 150.0L),
          "the radius is not taken as stored or replaced by its start value");

  // The save's image holds the values as they are, then the fixed lines.
  const qth::SettingsImage saved = qth::settings_image(s);
  require(std::memcmp(saved.data(), s.eloc, 7) == 0 && std::memcmp(&saved[7], s.floc, 7) == 0,
          "the locators are not saved as they are");
  require(u32_at(&saved[14]) == bits(s.U), "the circumference is not saved as it is");
  require(static_cast<std::int8_t>(saved[18]) == s.stelle, "the decimals are not saved");
  require(same(umk_at(&saved[19]), s.umk), "the radius does not survive the save");
  if (u_kept && stelle_kept)
    require(std::memcmp(saved.data(), image, 19) == 0, "a read and a save changed the values");
  const qth::SettingsImage fixed = qth::settings_image(qth::start_settings());
  require(std::memcmp(&saved[29], &fixed[29], saved.size() - 29) == 0,
          "the lines after the values depend on the values");
  for (std::size_t at : {29, 31, 89})
    require(saved[at] == '\r' && saved[at + 1] == '\n', "a line of the file has no CR LF");

  // The saved file reads back as the values it was saved from, over any
  // values held before.
  qth::Settings back;
  std::memset(back.eloc, 'x', sizeof back.eloc);
  std::memset(back.floc, 'y', sizeof back.floc);
  qth::read_settings_bytes({reinterpret_cast<const char*>(saved.data()), saved.size()}, back);
  require(std::memcmp(back.eloc + 7, "xxx", 3) == 0 && std::memcmp(back.floc + 7, "yyy", 3) == 0,
          "the read wrote past a locator's seven bytes");
  std::memcpy(back.eloc + 7, s.eloc + 7, 3);
  std::memcpy(back.floc + 7, s.floc + 7, 3);
  require(same_settings(back, s), "the saved file does not read back as the values");
  require(qth::settings_image(back) == saved, "a second save differs from the first");
  return 0;
}
