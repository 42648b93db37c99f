/*
 * Carries out one turn of the rotator as a conversation of single commands. step() repeats
 * advance(), which moves the connection on, splits what has arrived into lines and passes them to
 * answer(); that reads a line according to stage_ and sends the next command through ask() or ends
 * the turn. While awaiting_ is set no other command is sent, and deadline_ applies. A heading held
 * in pending_ is taken up by set_position() after the next whole position answer. run() is a
 * ready-made loop that waits with poll() and calls step().
 */
#include "rotator/turn.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/printable.h"

namespace qth::rotator {

namespace {

std::string seconds_text(milliseconds ms) {
  char buf[32];
  if (ms.count() % 1000 == 0)
    std::snprintf(buf, sizeof buf, "%lld s", static_cast<long long>(ms.count() / 1000));
  else
    std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(ms.count()) / 1000);
  return buf;
}

// "P az 0", the azimuth as the shortest text that reads back as the same
// value, with a dot whatever the locale: Hamlib reads it with the C locale.
std::string set_command(double az) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, az);
  return "P " + std::string(buf, r.ptr) + " 0\n";
}

}  // namespace

std::string degrees_text(double degrees) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", degrees);
  std::string s = buf;
  std::replace(s.begin(), s.end(), ',', '.');
  return s + "°";
}

Turn::Turn(const Address& address, double heading, bool wait, const Timeouts& timeouts,
           Clock::time_point now)
    : address_(address), heading_(heading), wait_(wait), timeouts_(timeouts) {
  deadline_ = now + timeouts_.connect;
  connection_.open(address_);
}

Clock::time_point Turn::due() const {
  if (finished()) return Clock::time_point::max();
  if (stage_ == Stage::kConnecting || awaiting_) return deadline_;
  // Once connected, kMoving between two polls is the only unfinished stage with no answer awaited,
  // so both times have been set by then.
  return std::min(next_poll_, arrive_by_);
}

void Turn::fail(Failure::Kind kind, std::string detail, int code) {
  failure_ = Failure{kind, code, std::move(detail)};
  stage_ = Stage::kFailed;
  awaiting_ = false;
}

void Turn::ask(const std::string& command, Stage next, Clock::time_point now) {
  connection_.send(command);
  // step() compares this count to see whether another round is worthwhile.
  ++sent_;
  stage_ = next;
  awaiting_ = true;
  deadline_ = now + timeouts_.answer;
}

void Turn::step(Clock::time_point now) {
  // A command sent in one round is written, and its answer read if it is
  // there already, in the next.
  for (int round = 0; round < 4 && !finished(); ++round) {
    const int sent = sent_;
    advance(now);
    // The limit of four rounds keeps a fast server from holding the caller; a command still queued
    // then keeps POLLOUT in events(), so the caller is woken to send it.
    if (sent_ == sent) break;
  }
}

void Turn::advance(Clock::time_point now) {
  std::string received;
  connection_.step(received);
  using State = Connection::State;
  if (stage_ == Stage::kConnecting) {
    if (connection_.state() == State::kFailed)
      return fail(Failure::Kind::kConnect, connection_.error_text());
    if (connection_.state() != State::kOpen) {
      if (now >= deadline_) fail(Failure::Kind::kConnectTime);
      return;
    }
    ask("\\dump_state\n", Stage::kRange, now);
  }
  // What has arrived is judged before the connection's state and the deadline, so a last answer
  // followed at once by the server's close still counts.
  if (!received.empty() && !lines_.add(received)) return fail(Failure::Kind::kOverlong);
  std::string line;
  while (!finished() && lines_.next(line)) answer(line, now);
  if (finished()) return;
  if (lines_.overlong()) return fail(Failure::Kind::kOverlong);
  if (connection_.state() == State::kFailed)
    return fail(Failure::Kind::kClosed, connection_.error_text());
  if (connection_.state() == State::kClosed) return fail(Failure::Kind::kClosed);
  if (awaiting_) {
    if (now >= deadline_) fail(Failure::Kind::kSilent);
    return;
  }
  if (stage_ == Stage::kMoving && (now >= next_poll_ || now >= arrive_by_)) {
    // When the time is up, one last look: a caller kept busy past the
    // time gets the rotator's position as it is now.
    last_look_ = now >= arrive_by_;
    ask("p\n", Stage::kMoving, now);
  }
}

void Turn::retarget(double heading, Clock::time_point now) {
  if (finished()) return;
  if (stage_ == Stage::kConnecting || stage_ == Stage::kRange ||
      (stage_ == Stage::kPosition && awaiting_)) {
    heading_ = heading;
    return;
  }
  pending_ = heading;
  // Makes the next poll due now, so the new heading does not wait out the poll interval; moved()
  // acts on it when the position is in.
  if (stage_ == Stage::kMoving && !awaiting_) next_poll_ = now;
}

bool Turn::position_line(const std::string& line, Failure::Kind refused) {
  // azimuth_line_ holds the first line until the second arrives, even across steps. awaiting_
  // stays set in between, so one time limit covers both lines, and only the second one returns
  // true.
  if (!azimuth_line_) {
    if (const auto r = report(line)) {
      // "RPRT 0" reports success but carries no position, so it counts as garbage and not as a
      // refusal.
      if (*r == 0)
        fail(Failure::Kind::kGarbage, line);
      else
        fail(refused, {}, *r);
      return false;
    }
    azimuth_line_ = number(line);
    if (!azimuth_line_) fail(Failure::Kind::kGarbage, line);
    return false;
  }
  const auto el = number(line);
  if (!el) {
    fail(Failure::Kind::kGarbage, line);
    return false;
  }
  position_ = Position{*azimuth_line_, *el};
  azimuth_line_.reset();
  awaiting_ = false;
  return true;
}

void Turn::set_position(Clock::time_point now) {
  if (pending_) {
    heading_ = *pending_;
    pending_.reset();
  }
  // range_ and position_ are set here: the first "p" goes out only after the range is known, and
  // the callers come with a position just read.
  target_ = azimuth_for(heading_, *range_, position_->az);
  if (!target_) return fail(Failure::Kind::kOutOfRange);
  // The heading plus or minus whole turns, without the binary noise of the
  // sum in its last digits.
  target_ = std::round(*target_ * 1000) / 1000;
  ask(set_command(*target_), Stage::kSetting, now);
}

void Turn::moved(Clock::time_point now) {
  const double az = position_->az;
  // A pending heading keeps the turn from ending at the old target.
  if (std::fabs(az - *target_) <= kReachedWithin && !pending_) {
    stage_ = Stage::kDone;
    return;
  }
  // Comes before the time limits: a new "P" starts a movement with limits of its own, so the old
  // one running out must not fail it.
  if (pending_) return set_position(now);
  if (last_look_) return fail(Failure::Kind::kNotReached);
  // last_az_ changes only after more than 0.5 degrees, so slow motion adds up: at 0.3 degrees a
  // poll the second poll sees 0.6 and counts as motion, while jitter within 0.5 does not restart
  // the standstill time.
  if (std::fabs(az - last_az_) > 0.5) {
    last_az_ = az;
    last_motion_ = now;
  } else if (now - last_motion_ >= timeouts_.standstill) {
    return fail(Failure::Kind::kStoppedShort);
  }
  next_poll_ = now + timeouts_.poll;
}

void Turn::answer(const std::string& line, Clock::time_point now) {
  // Only printable ASCII belongs in an answer.
  for (char c : line)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      return fail(Failure::Kind::kGarbage, line);
  // With no command outstanding, a line cannot be matched to a question, and taking it could shift
  // the later answers.
  if (!awaiting_) return fail(Failure::Kind::kGarbage, line);
  switch (stage_) {
    case Stage::kRange:
      switch (report_.add(line)) {
        case StateReport::Status::kMore: return;
        case StateReport::Status::kFaulty:
          return fail(Failure::Kind::kRange, report_.fault(), report_.error());
        case StateReport::Status::kDone:
          range_ = report_.range();
          awaiting_ = false;
          return ask("p\n", Stage::kPosition, now);
      }
      return;
    case Stage::kPosition:
      if (position_line(line, Failure::Kind::kNoPosition)) set_position(now);
      return;
    case Stage::kSetting: {
      const auto r = report(line);
      if (!r) return fail(Failure::Kind::kGarbage, line);
      if (*r != 0) return fail(Failure::Kind::kRefused, {}, *r);
      awaiting_ = false;
      // The rotator may already be turning, so the azimuth for a new heading is chosen from a
      // fresh position.
      if (pending_) return ask("p\n", Stage::kPosition, now);
      if (!wait_) return ask("p\n", Stage::kFinal, now);
      stage_ = Stage::kMoving;
      arrive_by_ = now + timeouts_.movement;
      last_look_ = false;
      // The standstill time starts at the acknowledgement and is measured against the position
      // read before the "P".
      last_motion_ = now;
      last_az_ = position_->az;
      // Due at once: advance() sends the first poll in the same call, after its loop over the
      // lines.
      next_poll_ = now;
      return;
    }
    case Stage::kMoving:
      if (position_line(line, Failure::Kind::kNoPosition)) moved(now);
      return;
    case Stage::kFinal:
      if (!position_line(line, Failure::Kind::kNoPosition)) return;
      if (pending_) return set_position(now);
      stage_ = Stage::kDone;
      return;
    default: return;
  }
}

std::string Turn::failure_text() const {
  const std::string server = "Rotor-Server " + address_.text();
  const std::string target = target_ ? degrees_text(*target_) : degrees_text(heading_);
  const std::string at = position_ ? degrees_text(position_->az) : "?";
  using K = Failure::Kind;
  const Failure& f = failure_;
  switch (f.kind) {
    case K::kNone: return {};
    case K::kConnect: return "keine Verbindung zum " + server + ": " + f.detail;
    case K::kConnectTime:
      return "keine Verbindung zum " + server + " innerhalb von " + seconds_text(timeouts_.connect);
    case K::kClosed:
      return "der " + server + " hat die Verbindung beendet" +
             (f.detail.empty() ? "" : " (" + f.detail + ")");
    case K::kSilent:
      return "keine Antwort vom " + server + " innerhalb von " + seconds_text(timeouts_.answer);
    case K::kGarbage:
      // detail holds the line as received, so control characters are escaped as the message is
      // built.
      return "unverständliche Antwort vom " + server + ": \"" + escape_controls(f.detail) + "\"";
    case K::kOverlong:
      return "Antwortzeile vom " + server + " länger als " + std::to_string(LineBuffer::kMaxLine) +
             " Zeichen";
    case K::kRange:
      return "der " + server + " " + f.detail +
             (f.code != 0 ? " (RPRT " + std::to_string(f.code) + ")" : "");
    case K::kOutOfRange:
      return "die Richtung " + degrees_text(heading_) + " liegt außerhalb des Drehbereichs " +
             degrees_text(range_->min_az) + " bis " + degrees_text(range_->max_az) + " des Rotors";
    case K::kRefused:
      return "der Rotor lehnt die Position " + target + " ab: " + hamlib_error_text(f.code) +
             " (RPRT " + std::to_string(f.code) + ")";
    case K::kNoPosition:
      return "der Rotor meldet seine Position nicht: " + hamlib_error_text(f.code) + " (RPRT " +
             std::to_string(f.code) + ")";
    case K::kNotReached:
      return "der Rotor steht nach " + seconds_text(timeouts_.movement) + " bei " + at +
             " statt bei " + target;
    case K::kStoppedShort: return "der Rotor bleibt bei " + at + " stehen statt bei " + target;
  }
  return {};
}

bool run(Turn& turn, int stop_fd) {
  for (;;) {
    const Clock::time_point now = Clock::now();
    turn.step(now);
    if (turn.finished()) return true;
    pollfd fds[2];
    nfds_t n = 0;
    if (turn.fd() >= 0) fds[n++] = {turn.fd(), turn.events(), 0};
    if (stop_fd >= 0) fds[n++] = {stop_fd, POLLIN, 0};
    // Rounded up, because 0.4 ms left would otherwise give a timeout of 0 and the loop would spin
    // until the time came. An overdue turn is clamped to 0, and the upper limit of a minute costs
    // no more than an extra step.
    const auto wait = std::chrono::ceil<milliseconds>(turn.due() - Clock::now()).count();
    const int ms = static_cast<int>(std::clamp<long long>(wait, 0, 60000));
    // A poll() failure other than EINTR returns false too, so false alone does not prove that
    // stop_fd became readable.
    if (::poll(fds, n, ms) < 0 && errno != EINTR) return false;
    // stop_fd is added last, so it is entry n - 1 whether or not the turn has a descriptor to
    // poll.
    if (stop_fd >= 0 && (fds[n - 1].revents & (POLLIN | POLLHUP))) return false;
  }
}

}  // namespace qth::rotator
