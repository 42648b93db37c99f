// Turning a rotator to a beam heading through rotctld, as a state machine
// the caller drives step by step: the range ("\dump_state"), the present
// position ("p"), the position to go to ("P az 0") and, when asked for, the
// position polled until the rotator stands there. Every wait has its time
// limit, and a command is only sent once the last one is answered: rotctld
// queues a "P" sent before the last one is answered.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "rotator/connection.h"
#include "rotator/protocol.h"

namespace qth::rotator {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Timeouts {
  milliseconds connect{5000};  // the name lookup and the connection
  milliseconds answer{5000};   // each answer, from the command on
  // From the acknowledged "P" until the rotator stands at the target; real
  // rotators turn about 6 degrees a second.
  milliseconds movement{90000};
  // A rotator whose azimuth has not changed for this long while it is not
  // at the target has stopped elsewhere.
  milliseconds standstill{10000};
  milliseconds poll{500};  // between the position polls
};

struct Position {
  double az = 0, el = 0;
};

enum class Stage {
  kConnecting,  // name lookup and connection
  kRange,       // "\dump_state" sent
  kPosition,    // "p" sent, to choose the azimuth
  kSetting,     // "P" sent
  kMoving,      // acknowledged; polling "p" until the rotator stands there
  kFinal,       // acknowledged without waiting; one "p" for the position
  kDone,
  kFailed,
};

struct Failure {
  enum class Kind {
    kNone,
    kConnect,       // no connection (lookup or connect failed): detail
    kConnectTime,   // no connection within the time
    kClosed,        // the server ended the connection
    kSilent,        // no (whole) answer within the time
    kGarbage,       // an answer that is none: detail, the line escaped
    kOverlong,      // an answer line longer than LineBuffer::kMaxLine
    kRange,         // the range report unusable: detail; code if "RPRT n"
    kOutOfRange,    // the heading lies outside the range
    kRefused,       // "P" answered with "RPRT n" (code)
    kNoPosition,    // "p" answered with "RPRT n" (code)
    kNotReached,    // the movement time passed before the rotator stood there
    kStoppedShort,  // the rotator stopped elsewhere
  };
  Kind kind = Kind::kNone;
  int code = 0;        // Hamlib's error number, negative
  std::string detail;  // German, or the line received
};

class Turn {
 public:
  // Starts the connection at once; step() does the rest. heading is the
  // beam heading, 0 to 360 degrees. With wait false the turn ends once the
  // rotator has acknowledged the position (and told where it stands).
  Turn(const Address& address, double heading, bool wait, const Timeouts& timeouts,
       Clock::time_point now);

  // What to wait for before the next step(): the descriptor (-1: none) and
  // its poll events, and the time at which step() is due in any case.
  int fd() const { return connection_.fd(); }
  short events() const { return connection_.events(); }
  Clock::time_point due() const;

  // Takes whatever can be done at `now` without waiting: reads what has
  // arrived, acts on the complete answers, sends what comes next, and judges
  // the time limits (what has arrived first, so that a late step never
  // fails an answer that is there).
  void step(Clock::time_point now);

  // A new heading for a turn under way. It is sent once the command under
  // way is answered, from a fresh position.
  void retarget(double heading, Clock::time_point now);

  Stage stage() const { return stage_; }
  bool finished() const { return stage_ == Stage::kDone || stage_ == Stage::kFailed; }
  double heading() const { return heading_; }
  const Address& address() const { return address_; }
  const std::optional<Range>& range() const { return range_; }
  // The azimuth sent with "P", within the range, to three decimals.
  const std::optional<double>& target() const { return target_; }
  // The position last reported.
  const std::optional<Position>& position() const { return position_; }
  const Failure& failure() const { return failure_; }
  // The failure in German for the command line: what went wrong, with the
  // address, the figures and Hamlib's error number.
  std::string failure_text() const;

 private:
  void fail(Failure::Kind kind, std::string detail = {}, int code = 0);
  void advance(Clock::time_point now);
  void ask(const std::string& command, Stage next, Clock::time_point now);
  void answer(const std::string& line, Clock::time_point now);
  // After a position answer: chooses the azimuth and sends "P".
  void set_position(Clock::time_point now);
  // A position answer is two lines, or "RPRT n".
  bool position_line(const std::string& line, Failure::Kind refused);
  void moved(Clock::time_point now);

  Address address_;
  double heading_;
  std::optional<double> pending_;  // a new heading to send next
  bool wait_;
  Timeouts timeouts_;
  Connection connection_;
  LineBuffer lines_;
  StateReport report_;
  Stage stage_ = Stage::kConnecting;
  bool awaiting_ = false;        // a command is sent and not yet answered
  int sent_ = 0;                 // commands sent so far
  Clock::time_point deadline_;   // for the connection or the answer
  Clock::time_point arrive_by_;  // for the movement
  bool last_look_ = false;       // the "p" under way is the one after arrive_by_
  Clock::time_point next_poll_;
  Clock::time_point last_motion_;
  double last_az_ = 0;
  std::optional<double> azimuth_line_;  // first line of a position answer
  std::optional<Range> range_;
  std::optional<double> target_;
  std::optional<Position> position_;
  Failure failure_;
};

// Drives a turn to its end, waiting with poll() in between. Returns false,
// with the turn unfinished, as soon as stop_fd (if >= 0) becomes readable.
bool run(Turn& turn, int stop_fd);

// A figure of degrees as the messages show it: "216.4°" with one decimal.
std::string degrees_text(double degrees);

}  // namespace qth::rotator
