/*
 * Turns the antenna rotator to the heading on the screen and reports how it goes. rotator_startup
 * creates the RotatorControl and registers it as the console's background; rotator_key passes it a
 * heading through turn_to. At most one request exists at a time, held in turn_: run advances it
 * and shows progress until it is finished, then shows the outcome. shown_ remembers the width of
 * the last message so that a shorter one can blank the rest.
 */
#include "tui/rotator_keys.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "core/cp437.h"
#include "core/utf8.h"
#include "rotator/protocol.h"
#include "tui/cursor.h"
#include "tui/screen_layout.h"
#include "tui/screen_text.h"

namespace qth::tui {

namespace {

// The message place runs to the end of the row.
constexpr int kMessageWidth = 80 - kMessageColumn + 1;

// Converted to code page 437, because show counts one byte as one column.
std::string figure(double degrees) { return cp437(rotator::degrees_text(degrees)); }

}  // namespace

// The words are UTF-8 and are converted by the caller. Without a failure the result is empty.
std::string failure_words(const rotator::Turn& turn) {
  using K = rotator::Failure::Kind;
  const rotator::Failure& f = turn.failure();
  // A failure can come before any position was read; the messages that name one then show "?".
  const std::string at = turn.position() ? rotator::degrees_text(turn.position()->az) : "?";
  switch (f.kind) {
    case K::kConnect:
    case K::kConnectTime: return "keine Verbindung!";
    case K::kClosed: return "Verbindung beendet!";
    case K::kSilent: return "keine Antwort!";
    case K::kGarbage:
    case K::kOverlong: return "unverständliche Antwort!";
    case K::kRange:
      // Without an error code there is no library text to show, so a fixed one is used.
      return f.code != 0 ? rotator::hamlib_error_text(f.code) + "!" : "kein Drehbereich!";
    case K::kOutOfRange: return "außerhalb des Drehbereichs!";
    case K::kRefused:
    case K::kNoPosition: return rotator::hamlib_error_text(f.code) + "!";
    case K::kNotReached: return "nicht erreicht, bei " + at + "!";
    case K::kStoppedShort: return "steht still bei " + at + "!";
    case K::kNone: break;
  }
  return {};
}

void RotatorControl::show(const std::string& text, const std::string& fig,
                          const std::string& rest) {
  Console& c = a_.con;
  // Cursor and colour are put back at the end, so a message doesn't disturb the field being
  // edited.
  const int x = c.wherex(), y = c.wherey();
  const std::uint8_t colour = c.screen().colour();
  std::string pieces[3] = {text, fig, rest};
  int width = 0;
  c.gotoxy(kMessageColumn, kMessageRow);
  for (int i = 0; i < 3; ++i) {
    std::string& p = pieces[i];
    // The pieces share one row: each is cut to what the earlier ones left, possibly to nothing, so
    // the text can't run past column 80.
    p.resize(std::min<std::size_t>(p.size(), static_cast<std::size_t>(kMessageWidth - width)));
    c.textcolor(i == 1 ? kWhite : kLightRed);
    c.cputs(p);
    width += static_cast<int>(p.size());
  }
  // After a message of 30 columns, one of 22 is followed by 8 blanks.
  if (shown_ > width) {
    c.textcolor(kLightGreen);
    c.cputs(std::string(static_cast<std::size_t>(shown_ - width), ' '));
  }
  shown_ = width;
  c.textcolor(colour);
  c.gotoxy(x, y);
}

void RotatorControl::show_progress() {
  const auto& target = turn_->target();
  const auto& position = turn_->position();
  if (target && position)
    show("Rotor bei ", figure(position->az), cp437(", Ziel " + rotator::degrees_text(*target)));
  else
    show("Rotor: Ziel ", figure(turn_->heading()), "");
}

void RotatorControl::show_outcome(const rotator::Turn& t) {
  const double target = t.target() ? *t.target() : t.heading();
  if (t.stage() == rotator::Stage::kDone)
    show("Ziel ", figure(target), ": Rotor steht bei " + figure(t.position()->az));
  else
    show("Ziel ", figure(target), ": " + cp437(failure_words(t)));
  Console& c = a_.con;
  const int x = c.wherex(), y = c.wherey();
  const std::uint8_t colour = c.screen().colour();
  const int width = shown_;
  // Erasing is handed to beep_and_erase with the saved width, so the next message has no old text
  // to blank.
  shown_ = 0;
  beep_and_erase(a_, width);
  c.textcolor(colour);
  c.gotoxy(x, y);
}

void RotatorControl::turn_to(double heading) {
  const auto now = rotator::Clock::now();
  if (turn_) {
    // A key during a running turn changes its target instead of starting a second request.
    turn_->retarget(heading, now);
  } else {
    turn_ = std::make_unique<rotator::Turn>(address_, heading, true, timeouts_, now);
  }
  run();
}

int RotatorControl::due_in_ms() const {
  if (!turn_) return -1;
  // Rounded up, so 0.3 ms left gives 1 and not an early 0. An overdue step gives 0, waits are
  // capped at 60000, and -1 means that no turn is running.
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(turn_->due() - rotator::Clock::now());
  return static_cast<int>(std::clamp<long long>(left.count(), 0, 60000));
}

void RotatorControl::run() {
  if (!turn_) return;
  turn_->step(rotator::Clock::now());
  if (!turn_->finished()) {
    show_progress();
    return;
  }
  // The request is over before its message: a key after the message's
  // beeps starts a new one.
  const std::unique_ptr<rotator::Turn> done = std::move(turn_);
  show_outcome(*done);
}

std::uint8_t rotator_key(App& a, std::uint8_t scan) {
  // own_heading is empty when Wink had no figure to show or the results were cleared.
  if (!a.rotator || !a.own_heading) {
    Beep(a);
    cstel(a, 1);
    return kNothing;
  }
  const double heading = rotator::shown_heading(*a.own_heading, a.stelle, scan == kF7);
  // The cast holds because rotator_startup creates the object as a RotatorControl.
  static_cast<RotatorControl&>(*a.rotator).turn_to(heading);
  return kNothing;
}

void rotator_startup(App& a) {
  if (!a.rotator_address || a.rotator) return;
  a.rotator = std::make_unique<RotatorControl>(a, *a.rotator_address, a.rotator_timeouts);
  // The console gets a plain pointer while a.rotator stays the owner, so the background must be
  // detached before a.rotator is reset.
  a.con.set_background(a.rotator.get());
}

}  // namespace qth::tui
