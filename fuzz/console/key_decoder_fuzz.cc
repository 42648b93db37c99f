// Fuzzes the key decoder with arbitrary terminal bytes and timeouts at
// points the input chooses. Input: the bytes fed, then (from the end) a
// 64-bit mask; bit i % 64 set means the timeout runs out after byte i.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/key_decoder.h"
#include "testing/key_fuzz_support.h"

namespace {

constexpr std::uint8_t kEscByte = 0x1B;

using qth::fuzz::check_key;
using qth::fuzz::require;

struct Tally {
  std::vector<qth::PcKey> keys;
  std::size_t esc_keys = 0;
};

// Takes the keys one step produced (at most two: ESC ESC x gives Alt-Esc
// and x).
void drain(qth::KeyDecoder& d, Tally& t) {
  qth::PcKey k;
  std::size_t n = 0;
  while (d.next(k)) {
    check_key(k);
    if (k.first == kEscByte) ++t.esc_keys;
    t.keys.push_back(k);
    ++n;
  }
  require(n <= 2, "more than two keys from one byte or one timeout");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto mask = in.ConsumeIntegral<std::uint64_t>();
  const std::vector<std::uint8_t> bytes = in.ConsumeRemainingBytes<std::uint8_t>();

  qth::KeyDecoder d;
  Tally all;
  std::size_t esc_bytes = 0;
  std::size_t tail_start = 0;  // first byte after the last timeout
  std::size_t tail_keys = 0;   // keys delivered before that point
  bool ascii_without_esc = true;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t b = bytes[i];
    if (b == kEscByte) ++esc_bytes;
    if (b == kEscByte || b >= 0x80) ascii_without_esc = false;
    d.feed(b);
    drain(d, all);
    if ((mask >> (i % 64)) & 1) {
      d.timeout();
      drain(d, all);
      require(!d.incomplete(), "a sequence survives the timeout");
      tail_start = i + 1;
      tail_keys = all.keys.size();
    }
  }
  d.timeout();
  drain(d, all);
  require(!d.incomplete(), "a sequence survives the final timeout");

  // Every key stands for at least one byte of its own; an ESC key for an
  // ESC byte that began no sequence.
  require(all.keys.size() <= bytes.size(), "more keys than bytes");
  require(all.esc_keys <= esc_bytes, "an ESC key without its own ESC byte");
  // Without ESC and UTF-8 every byte is exactly one key.
  if (ascii_without_esc) require(all.keys.size() == bytes.size(), "an ASCII byte was lost");

  // After a timeout nothing of the earlier bytes remains: a fresh decoder
  // on the rest of the stream delivers the same keys.
  qth::KeyDecoder fresh;
  Tally rest;
  for (std::size_t i = tail_start; i < bytes.size(); ++i) {
    fresh.feed(bytes[i]);
    drain(fresh, rest);
  }
  fresh.timeout();
  drain(fresh, rest);
  require(rest.keys.size() == all.keys.size() - tail_keys, "state leaks across a timeout");
  for (std::size_t i = 0; i < rest.keys.size(); ++i)
    require(rest.keys[i] == all.keys[tail_keys + i], "state leaks across a timeout");
  return 0;
}
