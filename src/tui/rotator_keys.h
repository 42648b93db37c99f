// F6 and F7, when the program was started with a rotator: the rotator
// turned through rotctld to the own beam heading that row 23 shows (F6) or
// to the opposite direction, the long path (F7). The request goes on while
// the keys are read; the message place shows where the rotator stands and
// the target, then the outcome as a message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rotator/turn.h"
#include "tui/state.h"

namespace qth::tui {

class RotatorControl : public Background {
 public:
  RotatorControl(App& a, const rotator::Address& address, const rotator::Timeouts& timeouts)
      : a_(a), address_(address), timeouts_(timeouts) {}

  // Turns the rotator to the heading: a new request, or a new target for
  // the one under way.
  void turn_to(double heading);
  bool busy() const { return turn_ != nullptr; }

  int fd() const override { return turn_ ? turn_->fd() : -1; }
  short events() const override { return turn_ ? turn_->events() : 0; }
  int due_in_ms() const override;
  void run() override;

 private:
  // Writes the pieces (light red, figures white) at the message place,
  // blanking what an earlier text left beyond them; cursor and colour as
  // they were.
  void show(const std::string& text, const std::string& figure, const std::string& rest);
  void show_progress();
  // The outcome as the messages show theirs: eight beeps, then erased.
  void show_outcome(const rotator::Turn& turn);

  App& a_;
  rotator::Address address_;
  rotator::Timeouts timeouts_;
  std::unique_ptr<rotator::Turn> turn_;
  int shown_ = 0;  // width of the text at the message place
};

// The screen's short form of a failure, after the target ("Ziel 31.2°: ").
std::string failure_words(const rotator::Turn& turn);

// F6 or F7: refused (as every key the screen does not know) without a
// rotator or while row 23 shows no heading.
std::uint8_t rotator_key(App& a, std::uint8_t scan);

// Sets up the rotator's requests at start-up when there is an address
// (rotator_address, with rotator_timeouts).
void rotator_startup(App& a);

}  // namespace qth::tui
