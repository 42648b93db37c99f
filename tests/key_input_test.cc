// When a sequence is complete: the ESC timeout measured from the arrival of
// the sequence's latest byte and decided only by looking at the input, never
// by how long the program was busy.
#include "console/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"

namespace qth {
namespace {

// An event on the caller's clock: bytes read at time t, or (bytes empty) a
// look at the input at time t that found nothing.
struct Event {
  KeyInput::Ms t;
  std::string bytes;
};

std::string keys_of(KeyInput& in) {
  std::string s;
  PcKey k;
  while (in.next(k))
    s += k.first == kEsc ? "ESC "
         : k.first != 0  ? std::string(1, static_cast<char>(k.first)) + " "
                         : "[" + std::to_string(k.scan) + "] ";
  return s;
}

TEST(KeyInput, TimeoutFromTheLatestByteDecidedByLooking) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::string want;
  };
  const std::string up = "[" + std::to_string(kUp) + "] ";
  const std::string ctrl_right = "[" + std::to_string(kCtrlRight) + "] ";
  const Case cases[] = {
      {"ESC alone once a look at its deadline finds nothing",
       {{0, "\x1b"}, {24, ""}, {25, ""}},
       "ESC "},
      {"a look before the deadline decides nothing", {{0, "\x1b"}, {24, ""}}, ""},
      {"the rest of the sequence within the time", {{0, "\x1b"}, {10, ""}, {20, "[A"}}, up},
      // The program was busy for half a second: what waited in the input
      // still belongs to the sequence.
      {"a burst cut at a read boundary", {{0, "\x1b[A\x1b["}, {500, "A"}}, up + up},
      {"typed ahead during a wait: ESC, then a letter later",
       {{0, "\x1b"}, {12, ""}, {25, ""}, {200, "x"}},
       "ESC x "},
      {"ESC ESC arriving together is one unused key",
       {{0, "\x1b\x1b"}, {30, ""}},
       "[" + std::to_string(kUnknownScan) + "] "},
      // A slow line: every byte gives the rest of the sequence the whole
      // time again, however long the sequence takes in all.
      {"Ctrl-Right a byte every 6 ms",
       {{0, "\x1b"}, {6, "["}, {12, "1"}, {18, ";"}, {24, "5"}, {26, ""}, {30, "C"}},
       ctrl_right},
      {"Ctrl-Right a byte every 20 ms",
       {{0, "\x1b"}, {20, "["}, {40, "1"}, {44, ""}, {60, ";"}, {80, "5"}, {100, "C"}, {130, "x"}},
       ctrl_right + "x "},
      {"a gap of the whole time after a later byte cuts the sequence",
       {{0, "\x1b["}, {10, "1"}, {34, ""}, {35, ""}, {40, "A"}},
       "A "},
      // A sequence broken off by a new ESC: the new one has its own time.
      {"a new sequence is timed from its own start",
       {{0, "\x1b[1"}, {20, "\x1b"}, {30, ""}, {44, ""}, {45, ""}},
       "ESC "},
  };
  for (const Case& c : cases) {
    KeyInput in;
    for (const Event& e : c.events) {
      if (e.bytes.empty())
        in.nothing_pending(e.t);
      else
        in.arrived(reinterpret_cast<const std::uint8_t*>(e.bytes.data()), e.bytes.size(), e.t);
    }
    EXPECT_EQ(keys_of(in), c.want) << c.name;
  }
}

TEST(KeyInput, DeadlineOnlyWhileASequenceIsUnderWay) {
  KeyInput in;
  EXPECT_FALSE(in.deadline());
  const std::uint8_t esc = 0x1B, bracket = '[', a = 'A';
  in.arrived(&esc, 1, 100);
  ASSERT_TRUE(in.deadline());
  EXPECT_EQ(*in.deadline(), 100 + KeyInput::kEscTimeoutMs);
  in.arrived(&bracket, 1, 110);
  EXPECT_EQ(*in.deadline(), 110 + KeyInput::kEscTimeoutMs);  // restarted by the byte
  in.arrived(&a, 1, 120);
  EXPECT_FALSE(in.deadline());
}

}  // namespace
}  // namespace qth
