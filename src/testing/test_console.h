// A console for tests: scripted keys, a virtual clock that records every
// wait, a bell count, and the cells of the screen to read back.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace qth {

// Thrown when the program wants a key and the script has none left.
struct OutOfKeys {};

class TestConsole : public Console {
 public:
  // An ordinary key byte.
  void key(std::uint8_t b) { script_.push_back({{b, 0}}); }
  // Each byte of a text as one ordinary key.
  void type(std::string_view text);
  // An extended key: 0 and the scan code.
  void ext(std::uint8_t scan) { script_.push_back({{0, scan}}); }
  // A stop signal at this point of the script: the read throws Interrupted.
  void interrupt(bool hangup) { script_.push_back({{0, 0}, true, hangup}); }
  std::size_t keys_left() const { return script_.size(); }
  // A stop signal that arrives during the next long computation: after
  // `checks` more calls of check_stop() have passed, the next one throws.
  void interrupt_work(bool hangup, int checks = 0) {
    work_interrupt_ = checks;
    work_hangup_ = hangup;
  }
  int stop_checks() const { return stop_checks_; }
  // Asked for a key whenever the script is empty (first = 0: an extended key
  // with that scan code). Returns false when it has none either.
  using KeySource = std::function<bool(std::uint8_t& first, std::uint8_t& scan)>;
  void set_key_source(KeySource source) { source_ = std::move(source); }
  // Lets the work that key waits go on with (set_background) run as the
  // terminal's key wait does, waiting for real on its descriptor and its
  // time: until it has nothing more to do (true) or `limit` has passed
  // (false). Its messages' waits go on the virtual clock.
  bool run_background(std::chrono::milliseconds limit);

  void sound(unsigned hz) override;
  void nosound() override { tone_on_ = false; }
  void delay(unsigned ms) override;
  void check_stop() override;

  // The screen as it was when the program last brought it to the terminal
  // ahead of a long piece of work, and how often it did so.
  void present() override {
    presented_ = screen_;
    ++presents_;
  }
  const Screen& presented() const { return presented_; }
  int presents() const { return presents_; }

  // The screen as it was at the first wait since the counters were reset
  // (a message shown during its beeps); kept only once asked for.
  void keep_screen_at_wait() { keep_screen_at_wait_ = true; }
  const std::optional<Screen>& screen_at_wait() const { return screen_at_wait_; }

  unsigned long long now_ms() const { return now_ms_; }
  const std::vector<unsigned>& waits() const { return waits_; }
  unsigned long long total_wait() const;
  int bells() const { return bells_; }
  void reset_counters() {
    waits_.clear();
    bells_ = 0;
    screen_at_wait_.reset();
  }

 protected:
  bool next_key(Key& key, bool wait) override;

 private:
  struct Scripted : Key {
    bool interrupt = false;
    bool hangup = false;
  };
  std::deque<Scripted> script_;
  KeySource source_;
  std::vector<unsigned> waits_;
  unsigned long long now_ms_ = 0;
  int bells_ = 0;
  bool tone_on_ = false;
  Screen presented_;
  int presents_ = 0;
  int work_interrupt_ = -1;  // check_stop() calls until the stop; -1 none
  bool work_hangup_ = false;
  int stop_checks_ = 0;
  bool keep_screen_at_wait_ = false;
  std::optional<Screen> screen_at_wait_;
};

}  // namespace qth
