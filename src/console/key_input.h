// The terminal's input on its way to keys: the bytes as they arrive, and
// the rule that decides when a sequence (an ESC above all) is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/key_decoder.h"

namespace qth {

// Times are milliseconds on the caller's clock. A sequence under way is
// complete once the input has been looked at, at or after its deadline,
// and nothing was pending: bytes that waited in the input while the
// program was busy still belong to it, however long it was busy.
class KeyInput {
 public:
  using Ms = std::int64_t;
  // The time allowed between one byte of a sequence and the next, restarted
  // by every byte: an ESC with no further byte within it is the ESC key.
  // Terminals and tmux write a key's sequence in one piece; a slow serial
  // line delivers a byte or two a millisecond, each well within the time.
  static constexpr Ms kEscTimeoutMs = 25;

  // Bytes read from the terminal at time now.
  void arrived(const std::uint8_t* bytes, std::size_t n, Ms now);
  // The input was looked at, at time now, and held nothing.
  void nothing_pending(Ms now);
  // While a sequence is under way: the time until which more of it may
  // come (kEscTimeoutMs after the latest byte); the caller waits no longer
  // before it looks again.
  std::optional<Ms> deadline() const;
  // The oldest whole key; false if none is waiting.
  bool next(PcKey& key) { return decoder_.next(key); }

 private:
  KeyDecoder decoder_;
  Ms latest_at_ = 0;  // arrival of the latest bytes
};

}  // namespace qth
