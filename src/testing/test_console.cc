/*
 * Plays back a scripted session: key reads consume a queue of keys and stop signals, while waits
 * are added to a virtual clock instead of being slept through. Background work is the exception,
 * as it polls its real descriptor against the steady clock.
 */
#include "testing/test_console.h"

#include <poll.h>

#include <algorithm>
#include <numeric>

namespace qth {

void TestConsole::type(std::string_view text) {
  for (char c : text) key(static_cast<std::uint8_t>(c));
}

void TestConsole::sound(unsigned) {
  // A change of pitch without nosound() in between still belongs to the same bell.
  if (!tone_on_) ++bells_;
  tone_on_ = true;
}

void TestConsole::delay(unsigned ms) {
  if (keep_screen_at_wait_ && !screen_at_wait_) screen_at_wait_ = screen_;
  waits_.push_back(ms);
  now_ms_ += ms;
}

void TestConsole::check_stop() {
  ++stop_checks_;
  if (work_interrupt_ < 0) return;
  // With 2 set, two calls pass and the third throws; the counter is then -1, so the stop fires
  // once.
  if (work_interrupt_-- > 0) return;
  throw Interrupted{work_hangup_};
}

unsigned long long TestConsole::total_wait() const {
  return std::accumulate(waits_.begin(), waits_.end(), 0ull);
}

bool TestConsole::run_background(std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + limit;
  for (;;) {
    if (background_ == nullptr || (background_->fd() < 0 && background_->due_in_ms() < 0))
      return true;
    // Rounding up keeps a remainder below 1 ms from becoming 0 and ending the loop early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    int ms = static_cast<int>(left);
    const int due = background_->due_in_ms();
    if (due >= 0) ms = std::min(ms, due);
    pollfd fd{background_->fd(), background_->events(), 0};
    // Without a descriptor the count is 0, and poll just sleeps until the due time or the limit.
    const int n = ::poll(&fd, fd.fd >= 0 ? 1 : 0, ms);
    if (n > 0 || background_->due_in_ms() == 0) background_->run();
  }
}

bool TestConsole::next_key(Key& key, bool wait) {
  if (script_.empty()) {
    if (source_ && source_(key.first, key.scan)) return true;
    if (wait) throw OutOfKeys{};
    return false;
  }
  const Scripted next = script_.front();
  // Removed before a possible throw, so that the next read goes on behind the stop signal.
  script_.pop_front();
  if (next.interrupt) throw Interrupted{next.hangup};
  key = next;
  return true;
}

}  // namespace qth
