// The settings kept between runs in "qthcalc.cfg": the file's 147-byte
// image, read back and saved as a plain value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/atomic_file.h"
#include "core/read_file.h"

namespace qth {

// The limits of the settings keys and of the radius prompt, and the start
// values (which also replace a stored value beyond them).
inline constexpr float kMinCircumference = 39940.0f, kMaxCircumference = 40078.0f;
inline constexpr float kStartCircumference = 40029.0f;
inline constexpr std::int8_t kMaxDecimals = 3, kStartDecimals = 1;
inline constexpr long double kMinRadius = 10.0L, kMaxRadius = 250.0L, kStartRadius = 150.0L;
inline constexpr long double kRadiusStep = 5.0L;
inline constexpr char kStartOwnLocator[] = "JO61QM", kStartForeignLocator[] = "JN59NM";

// The five values. The locators are the first 7 bytes of their texts (six
// characters and the NUL) and may hold any bytes, as a file gives them.
struct Settings {
  char eloc[10] = {}, floc[10] = {};
  float U = kStartCircumference;
  std::int8_t stelle = kStartDecimals;
  long double umk = kStartRadius;
};

// The settings of a first start: the start locators and values.
inline Settings start_settings() {
  Settings s;
  std::memcpy(s.eloc, kStartOwnLocator, sizeof kStartOwnLocator);
  std::memcpy(s.floc, kStartForeignLocator, sizeof kStartForeignLocator);
  return s;
}

// Size of the file, and the part of it that is read back.
inline constexpr std::size_t kSettingsSize = 147;
inline constexpr std::size_t kSettingsValuesSize = 29;

// The file's bytes: the values little-endian (umk as an 80-bit extended
// image), then the two fixed comment lines.
using SettingsImage = std::array<std::uint8_t, kSettingsSize>;
SettingsImage settings_image(const Settings& s);

// Reads the values of a file's bytes into s; only the first
// kSettingsValuesSize bytes count. Bytes beyond the end of a short file
// leave the values they fall in as they were; a U, stelle or umk that no
// save can hold (beyond the limits above, NaN) gets its start value; the
// locators are taken as stored.
void read_settings_bytes(std::string_view bytes, Settings& s);
// Reads the file into s as read_settings_bytes reads its bytes. A fault,
// with s unchanged, for a missing file, one
// that is not a regular file, and one the user may not read or may not
// write (kNoPermission: the file must take the save at the end), or that
// lies behind a link the save would not follow (kNoPermission). A read
// error ends the values early, as the end of a short file would, and is
// returned as kReadError with s holding what was read.
FileStatus read_settings(const std::string& path, Settings& s, SaveOps& ops);
// Replaces the file (or the file its links end in) by the image of s, in
// the ten writes of its fields; false if any step failed.
bool save_settings(const std::string& path, const Settings& s, SaveOps& ops);

// The 10-byte little-endian image of an 80-bit extended float: 64-bit
// significand with explicit integer bit, then sign and 15-bit exponent.
using Extended80 = std::array<std::uint8_t, 10>;
Extended80 encode_extended(long double x);
// Any ten bytes give a value; NaNs lose their payload, the sign is kept.
long double decode_extended(const Extended80& image);

}  // namespace qth
