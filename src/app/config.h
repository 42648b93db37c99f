// The configuration file "qthcalc.cfg" and the rule that finds data files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/state.h"

namespace qth {

// Restores eloc, floc, U, stelle, umk from the file; a missing or
// write-protected file is ignored. Redraws the circumference display.
void cfg(App& a);
// Saves the five values; on failure shows the message for 5 seconds.
void cfgs(App& a);

// Full path of a data file beside the program file, e.g.
// data_path(a, "relais", "dat"); empty when the program directory is unknown.
std::string data_path(const App& a, std::string_view name, std::string_view ext);

// The directory of the program file "qthcalc": the current directory if it
// holds one, else the first PATH entry that does, else the directory of the
// running program (self_exe, e.g. from /proc/self/exe). Empty if none.
std::string locate_program_dir(const std::string& cwd, const char* path_env,
                               const std::string& self_exe);
// The same for this process (getcwd, getenv("PATH"), /proc/self/exe).
std::string locate_program_dir();

// The file operations of a save. The base class does them on the real file
// system; a test overrides any one of them to make that step fail.
struct SaveOps {
  virtual ~SaveOps() = default;
  // Creates a new, empty file with a unique name in the directory of
  // `target` (exclusively, mode 0666 less the umask). Returns its descriptor
  // and sets temp_path, or returns -1.
  virtual int create(const std::string& target, std::string& temp_path);
  // Writes n bytes once; returns the count written, or -1 on an error.
  virtual long write(int fd, const void* data, std::size_t n);
  // Forces the written bytes to the disk.
  virtual bool flush(int fd);
  virtual bool close(int fd);
  // Puts the file `from` in place of `to` in one step.
  virtual bool rename(const std::string& from, const std::string& to);
  virtual void remove(const std::string& path);
};

// Size of the file, and the part of it that is read back.
inline constexpr std::size_t kConfigSize = 147;
inline constexpr std::size_t kConfigValuesSize = 29;

// The 10-byte little-endian image of an 80-bit extended float: 64-bit
// significand with explicit integer bit, then sign and 15-bit exponent.
using Extended80 = std::array<std::uint8_t, 10>;
Extended80 encode_extended(long double x);
// Any ten bytes give a value; NaNs lose their payload, the sign is kept.
long double decode_extended(const Extended80& image);

}  // namespace qth
