#include "testing/test_console.h"

#include <numeric>

namespace qth {

void TestConsole::type(std::string_view text) {
  for (char c : text) key(static_cast<std::uint8_t>(c));
}

void TestConsole::sound(unsigned) {
  if (!tone_on_) ++bells_;
  tone_on_ = true;
}

void TestConsole::delay(unsigned ms) {
  waits_.push_back(ms);
  now_ms_ += ms;
}

void TestConsole::check_stop() {
  ++stop_checks_;
  if (work_interrupt_ < 0) return;
  if (work_interrupt_-- > 0) return;
  throw Interrupted{work_hangup_};
}

unsigned long long TestConsole::total_wait() const {
  return std::accumulate(waits_.begin(), waits_.end(), 0ull);
}

bool TestConsole::next_key(Key& key, bool wait) {
  if (script_.empty()) {
    if (source_ && source_(key.first, key.scan)) return true;
    if (wait) throw OutOfKeys{};
    return false;
  }
  const Scripted next = script_.front();
  script_.pop_front();
  if (next.interrupt) throw Interrupted{next.hangup};
  key = next;
  return true;
}

}  // namespace qth
