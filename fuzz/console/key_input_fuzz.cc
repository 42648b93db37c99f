// Fuzzes the terminal's input path as a whole: bytes arriving in arbitrary
// chunks with arbitrary delays between them, looks at the input between
// the chunks, through the real timeout rule on a virtual clock.
// Input: a mode byte (bit 0 set: the program is busy and never looks
// between chunks), then chunks, each a delay (0-255 ms), a look flag and up
// to 32 bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "console/key_input.h"
#include "testing/key_fuzz_support.h"

namespace {

using qth::KeyInput;
using qth::fuzz::check_key;
using qth::fuzz::require;

void drain(KeyInput& in, std::vector<qth::PcKey>& keys) {
  qth::PcKey k;
  while (in.next(k)) {
    check_key(k);
    keys.push_back(k);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider fdp(data, size);
  const bool busy = (fdp.ConsumeIntegral<std::uint8_t>() & 1) != 0;

  KeyInput in;
  std::vector<qth::PcKey> keys;
  std::vector<std::uint8_t> all;
  KeyInput::Ms now = 0, latest = 0;
  while (fdp.remaining_bytes() > 0) {
    now += fdp.ConsumeIntegral<std::uint8_t>();
    const bool look = fdp.ConsumeBool() && !busy;
    const std::vector<std::uint8_t> chunk =
        fdp.ConsumeBytes<std::uint8_t>(fdp.ConsumeIntegralInRange<std::size_t>(0, 32));
    if (!chunk.empty()) {
      in.arrived(chunk.data(), chunk.size(), now);
      latest = now;
    }
    all.insert(all.end(), chunk.begin(), chunk.end());
    if (look) {
      in.nothing_pending(now);
      // A look at or after the deadline completes the sequence under way.
      require(!in.deadline() || *in.deadline() > now, "a sequence outlives its deadline");
    }
    // Every byte restarts the time of the sequence under way.
    if (in.deadline())
      require(*in.deadline() == latest + KeyInput::kEscTimeoutMs,
              "the time does not run from the latest byte");
    drain(in, keys);
  }
  in.nothing_pending(now + 1000);
  require(!in.deadline(), "a sequence survives the final look");
  drain(in, keys);
  require(keys.size() <= all.size(), "more keys than bytes");

  // While the program is busy, how the bytes were cut into reads and when
  // they came changes nothing: the keys are those of one read of them all.
  if (busy) {
    KeyInput whole;
    std::vector<qth::PcKey> expected;
    if (!all.empty()) whole.arrived(all.data(), all.size(), 0);
    whole.nothing_pending(1000000);
    drain(whole, expected);
    require(expected == keys, "the cut of a burst into reads changed its keys");
  }
  return 0;
}
