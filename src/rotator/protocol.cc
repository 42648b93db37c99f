/*
 * Turns the bytes of a rotctld answer into values and works out which azimuth to send. LineBuffer
 * cuts the stream into lines, report() and number() read single lines strictly, and StateReport
 * collects the lines of the range answer until it can give a Range or a fault. azimuth_for() then
 * fits a heading into that Range. LineBuffer's overlong_ and StateReport's fault_ are sticky: once
 * set, further input is refused.
 */
#include "rotator/protocol.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qth::rotator {

bool LineBuffer::add(std::string_view bytes) {
  if (overlong_) return false;
  // Lines already taken are dropped before the buffer grows.
  if (start_ > 0 && start_ == data_.size()) {
    data_.clear();
    start_ = 0;
  } else if (start_ > 4096) {
    // Erasing only once more than 4096 bytes are taken saves moving the rest on each call.
    data_.erase(0, start_);
    start_ = 0;
  }
  // current_ counts across calls, so a line arriving in pieces is measured whole. 256 bytes and a
  // "\r" pass; the 258th byte fails here, while 257 bytes without a "\r" are refused by next().
  for (char c : bytes) {
    data_.push_back(c);
    if (c == '\n') {
      current_ = 0;
    } else if (++current_ > kMaxLine + 1) {  // + 1: a "\r" before the end
      overlong_ = true;
      return false;
    }
  }
  return true;
}

bool LineBuffer::next(std::string& line) {
  if (overlong_) return false;
  const std::size_t end = data_.find('\n', start_);
  if (end == std::string::npos) return false;
  line.assign(data_, start_, end - start_);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  start_ = end + 1;
  if (line.size() > kMaxLine) {
    overlong_ = true;
    return false;
  }
  return true;
}

namespace {

std::optional<long> integer(std::string_view s) {
  long v = 0;
  const char* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, v);
  // from_chars() stops at the first character that does not fit, so only r.ptr == end proves that
  // the whole text was a number: "12x" is refused, as is a value too large for long.
  if (s.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return v;
}

}  // namespace

std::optional<int> report(std::string_view line) {
  constexpr std::string_view kPrefix = "RPRT ";
  if (!line.starts_with(kPrefix)) return std::nullopt;
  const auto v = integer(line.substr(kPrefix.size()));
  // "RPRT -5" gives -5; a positive number is no result, and the lower bound keeps the cast to int
  // within range.
  if (!v || *v > 0 || *v < -100000) return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<double> number(std::string_view line) {
  // Only what a number is written with: no blanks, no "inf" or "nan", no
  // hexadecimal.
  if (line.empty() || line.size() > 40) return std::nullopt;
  // "+" is let through for an exponent such as "1e+2"; from_chars() itself refuses a leading one.
  for (char c : line)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return std::nullopt;
  double v = 0;
  const char* end = line.data() + line.size();
  const auto r = std::from_chars(line.data(), end, v);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

StateReport::Status StateReport::fail(std::string text) {
  fault_ = std::move(text);
  return Status::kFaulty;
}

StateReport::Status StateReport::add(std::string_view line) {
  if (!fault_.empty()) return Status::kFaulty;
  ++line_;
  if (line_ == 1) {
    if (const auto r = report(line)) {
      error_ = *r;
      return fail("meldet keinen Drehbereich: " + hamlib_error_text(*r));
    }
    const auto v = integer(line);
    if (!v || *v < 0) return fail("unbekannte Antwort auf \\dump_state");
    version_ = static_cast<int>(*v);
    return Status::kMore;
  }
  if (line_ == 2)
    return integer(line) ? Status::kMore : fail("unbekannte Antwort auf \\dump_state");

  if (version_ == 0) {
    // min_az, max_az, min_el, max_el as plain numbers.
    const auto v = number(line);
    if (!v) return fail("unbekannte Antwort auf \\dump_state");
    if (line_ == 3) min_ = v;
    if (line_ == 4) max_ = v;
    if (line_ < 6) return Status::kMore;
  } else {
    if (line != "done") {
      if (line_ > 200) return fail("Antwort auf \\dump_state ohne Ende");
      const std::size_t eq = line.find('=');
      if (eq == std::string_view::npos) return fail("unbekannte Antwort auf \\dump_state");
      const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
      if (key == "min_az" || key == "max_az") {
        const auto v = number(value);
        if (!v) return fail("unbekannte Antwort auf \\dump_state");
        (key == "min_az" ? min_ : max_) = v;
      } else if (key == "south_zero") {
        south_zero_ = value != "0";
      }
      return Status::kMore;
    }
  }
  if (!min_ || !max_) return fail("meldet keinen Drehbereich");
  // A range from -180 to 450 spans 630 degrees and passes. The limit on the span also bounds the
  // candidates azimuth_for() has to go through.
  if (!(*min_ < *max_) || *max_ - *min_ > 1080) return fail("meldet einen unmöglichen Drehbereich");
  // With its zero in the south, Hamlib turns every azimuth sent by half a
  // turn before it tests the range: the azimuths of the range are then not
  // those of the beam heading.
  if (south_zero_) return fail("zählt die Richtung von Süden (south_zero): nicht unterstützt");
  range_ = Range{*min_, *max_};
  return Status::kDone;
}

std::string hamlib_error_text(int code) {
  // Hamlib 4's rig_errcode_e, in its order.
  static const char* const kTexts[] = {
      "kein Fehler",
      "ungültiger Parameter",
      "ungültige Konfiguration",
      "kein Speicher mehr",
      "nicht eingebaut",
      "Zeitüberschreitung",
      "Ein-/Ausgabefehler",
      "interner Hamlib-Fehler",
      "Protokollfehler",
      "Befehl abgelehnt",
      "Wert gekürzt",
      "nicht verfügbar",
      "nicht ansprechbar",
      "Busfehler",
      "Bus belegt",
      "ungültiges Argument",
      "ungültiger VFO",
      "Wert außerhalb des Bereichs",
      "veraltet",
      "Sicherheitsfehler",
      "nicht eingeschaltet",
  };
  const int n = std::abs(code);
  if (n < static_cast<int>(std::size(kTexts))) return kTexts[n];
  return "Hamlib-Fehler " + std::to_string(n);
}

double shown_heading(double beam_heading, int decimals, bool long_path) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 3), beam_heading);
  // The figure as printed, whatever the locale's decimal point.
  for (char& c : buf)
    if (c == ',') c = '.';
  double h = 0;
  std::from_chars(buf, buf + std::strlen(buf), h);
  if (long_path) h += 180;
  // Rounding can print 359.96 as "360.0", which becomes 0 here; 216.4 on the long path gives 396.4
  // and then 36.4. The 360 added before the second fmod() lifts a negative figure: -10 gives 350.
  return std::fmod(std::fmod(h, 360) + 360, 360);
}

std::optional<double> azimuth_for(double heading, const Range& range, double present) {
  // A little room for the rounding of the figures, so that 450 fits a
  // range up to 450.000000.
  constexpr double kSlack = 1e-6;
  std::optional<double> best;
  // The lowest candidate in the range. For heading 10 and a range from -180 to 450, ceil(-0.53) is
  // 0, so the candidates are 10 and 370; with the rotator at 300 they are 290 and 70 degrees away,
  // and 370 wins.
  const double first = heading + 360 * std::ceil((range.min_az - kSlack - heading) / 360);
  for (double az = first; az <= range.max_az + kSlack; az += 360) {
    if (az < range.min_az - kSlack) continue;
    // The strict comparison keeps the lower azimuth when two are equally near.
    if (!best || std::fabs(az - present) < std::fabs(*best - present)) best = az;
  }
  return best;
}

}  // namespace qth::rotator
