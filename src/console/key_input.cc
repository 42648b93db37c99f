/*
 * Passes bytes to the decoder and ends unfinished sequences by the caller's clock.
 */
#include "console/key_input.h"

namespace qth {

void KeyInput::arrived(const std::uint8_t* bytes, std::size_t n, Ms now) {
  for (std::size_t i = 0; i < n; ++i) decoder_.feed(bytes[i]);
  // An empty read must not extend the deadline: bytes at 100 keep it at 125.
  if (n > 0) latest_at_ = now;
}

void KeyInput::nothing_pending(Ms now) {
  if (decoder_.incomplete() && now >= latest_at_ + kEscTimeoutMs) decoder_.timeout();
}

std::optional<KeyInput::Ms> KeyInput::deadline() const {
  if (!decoder_.incomplete()) return std::nullopt;
  return latest_at_ + kEscTimeoutMs;
}

}  // namespace qth
