// The text side of the rotctld network protocol: the answer lines as they
// arrive, the report of the rotator's range, Hamlib's error numbers, and the
// choice of the azimuth to send for a beam heading. Pure functions: no
// socket and no clock.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qth::rotator {

// Splits the bytes a server sends into lines ending in "\n" (a "\r" before
// it is dropped). A line may hold at most kMaxLine bytes: a longer one,
// with or without its end, spoils the buffer for good, so that a server
// sending an endless line cannot make it grow.
class LineBuffer {
 public:
  static constexpr std::size_t kMaxLine = 256;
  // False once a line has grown beyond kMaxLine.
  bool add(std::string_view bytes);
  // The oldest complete line; false if none is complete.
  bool next(std::string& line);
  bool overlong() const { return overlong_; }
  // Bytes not taken as lines yet (a line begun but not ended, after next()
  // has taken every complete one).
  bool partial() const { return start_ < data_.size(); }

 private:
  std::string data_;
  std::size_t start_ = 0;    // where the oldest line not yet taken begins
  std::size_t current_ = 0;  // bytes of the line under way
  bool overlong_ = false;
};

// The end of an answer, "RPRT n": Hamlib's result n, 0 for success and a
// negative error number otherwise. Nothing for any other line.
std::optional<int> report(std::string_view line);
// A number as rotctld writes one ("216.40", "-90.000000"), finite; nothing
// for any other line.
std::optional<double> number(std::string_view line);

// The azimuths the rotator can be sent to, in degrees, as it reports them.
struct Range {
  double min_az = 0, max_az = 0;
  bool operator==(const Range&) const = default;
};

// Reads the answer to "\dump_state" line by line. Hamlib 4 sends its
// protocol version 1, the model number, then "key=value" lines up to
// "done"; the older protocol 0 sends the version, the model and four plain
// numbers (min_az, max_az, min_el, max_el).
class StateReport {
 public:
  enum class Status { kMore, kDone, kFaulty };
  Status add(std::string_view line);
  // After kDone.
  const Range& range() const { return range_; }
  // After kFaulty: what is wrong, in German; and Hamlib's error number
  // when the server answered with "RPRT n" (0 otherwise).
  const std::string& fault() const { return fault_; }
  int error() const { return error_; }

 private:
  Status fail(std::string text);
  int line_ = 0;
  int version_ = -1;
  std::optional<double> min_, max_;
  bool south_zero_ = false;
  std::string fault_;
  int error_ = 0;
  Range range_;
};

// The meaning of Hamlib's error number (negative as in "RPRT -n", or
// positive), a short German text; "Hamlib-Fehler n" for a number Hamlib 4
// does not define.
std::string hamlib_error_text(int code);

// The heading to turn to for a beam heading as the screen shows it with
// `decimals` decimals (0 to 3): that figure, for the long path turned by
// half a turn; 0 to 360 degrees, 360 excluded.
double shown_heading(double beam_heading, int decimals, bool long_path);

// A rotator "stands at" an azimuth within this many degrees.
inline constexpr double kReachedWithin = 2.0;

// The azimuth to send for a beam heading (0 to 360 degrees): the heading
// or the heading plus or minus whole turns, within the range; where the
// range holds more than one of them, the one nearest the present azimuth.
// Nothing where none lies within the range.
std::optional<double> azimuth_for(double heading, const Range& range, double present);

}  // namespace qth::rotator
