/*
 * Stamps each new sequence with its arrival time and measures the decoder's timeout from that
 * stamp.
 */
#include "console/key_input.h"

namespace qth {

void KeyInput::arrived(const std::uint8_t* bytes, std::size_t n, Ms now) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t before = decoder_.sequences_begun();
    decoder_.feed(bytes[i]);
    if (decoder_.sequences_begun() != before) begun_at_ = now;
  }
}

void KeyInput::nothing_pending(Ms now) {
  // A sequence begun at 100 ends at an empty look at 125, not at 124.
  if (decoder_.incomplete() && now >= begun_at_ + kEscTimeoutMs) decoder_.timeout();
}

std::optional<KeyInput::Ms> KeyInput::deadline() const {
  if (!decoder_.incomplete()) return std::nullopt;
  return begun_at_ + kEscTimeoutMs;
}

}  // namespace qth
