// Terminal bytes to PC keys.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"

namespace qth {
namespace {

PcKey K(std::uint8_t b) { return {b, 0}; }
PcKey X(std::uint8_t scan) { return {0, scan}; }
const PcKey U = X(kUnknownScan);  // a key the PC keyboard does not report

std::string show(const std::vector<PcKey>& keys) {
  std::string s;
  for (const PcKey& k : keys)
    s += k.first != 0 ? "[" + std::to_string(k.first) + "]" : "[0," + std::to_string(k.scan) + "]";
  return s;
}

std::vector<PcKey> drain(KeyDecoder& d) {
  std::vector<PcKey> out;
  PcKey k;
  while (d.next(k)) out.push_back(k);
  return out;
}

struct Case {
  std::string bytes;
  bool then_timeout;  // no further byte within the timeout after `bytes`
  std::string after;  // bytes that come later
  std::vector<PcKey> want;
};

TEST(KeyDecoder, Table) {
  // clang-format off
  const Case cases[] = {
      // Ordinary bytes, Return and Backspace variants.
      {"a", false, "", {K('a')}},
      {"Z9 ", false, "", {K('Z'), K('9'), K(' ')}},
      {"\t\x03", false, "", {K(9), K(3)}},
      {"\r", false, "", {K(kReturn)}},
      {"\n", false, "", {K(kReturn)}},
      {"\x7f", false, "", {K(kBackspace)}},
      {"\b", false, "", {K(kBackspace)}},
      {std::string(1, '\0'), false, "", {X(3)}},  // Ctrl-@ must not pose as an extended key

      // F1-F5 as SS3 and as CSI ~, and the Linux console's ESC [ [ A.
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", false, "", {X(kF1), X(kF2), X(kF3), X(kF4)}},
      {"\x1b[15~", false, "", {X(kF5)}},
      {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", false, "", {X(kF1), X(kF2), X(kF3), X(kF4)}},
      {"\x1b[[A\x1b[[E", false, "", {X(kF1), X(kF5)}},
      {"\x1b[17~\x1b[24~", false, "", {X(64), X(134)}},  // F6, F12: refused later, but keys
      {"\x1b[1;2P\x1b[15;5~", false, "", {X(84), X(98)}},  // Shift-F1, Ctrl-F5

      // Arrows in normal and application cursor mode.
      {"\x1b[A\x1b[B\x1b[D\x1b[C", false, "", {X(kUp), X(kDown), X(kLeft), X(kRight)}},
      {"\x1bOA\x1bOB\x1bOD\x1bOC", false, "", {X(kUp), X(kDown), X(kLeft), X(kRight)}},
      {"\x1b[1;2A", false, "", {X(kUp)}},  // Shift-Up is Up on the PC

      // PgUp, PgDn and the other editing keys.
      {"\x1b[5~\x1b[6~", false, "", {X(kPgUp), X(kPgDn)}},
      {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[2~\x1b[3~", false, "", {X(71), X(79), X(71), X(79), X(82), X(83)}},

      // Ctrl-arrows: xterm, the older ESC [ 5 A, and rxvt.
      {"\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C", false, "",
       {X(kCtrlUp), X(kCtrlDown), X(kCtrlLeft), X(kCtrlRight)}},
      {"\x1b[5A\x1bOb", false, "", {X(kCtrlUp), X(kCtrlDown)}},
      {"\x1b[1;6C", false, "", {X(kCtrlRight)}},  // Ctrl-Shift counts as Ctrl

      // Alt-arrows: xterm modifier, ESC prefix in both cursor modes, Meta.
      {"\x1b[1;3A\x1b[1;3B", false, "", {X(kAltUp), X(kAltDown)}},
      {"\x1b\x1b[A\x1b\x1b[B", false, "", {X(kAltUp), X(kAltDown)}},
      {"\x1b\x1bOA\x1b\x1bOB", false, "", {X(kAltUp), X(kAltDown)}},
      {"\x1b[1;9A", false, "", {X(kAltUp)}},
      {"\x1b[5;3~\x1b\x1b[6~", false, "", {X(153), X(161)}},  // Alt-PgUp, Alt-PgDn

      // ESC alone needs the timeout; more bytes after it are separate keys.
      {"\x1b", false, "", {}},
      {"\x1b", true, "", {K(kEsc)}},
      {"\x1b", true, "\x1b[A", {K(kEsc), X(kUp)}},
      {"\x1b", true, "j", {K(kEsc), K('j')}},
      // ESC ESC arriving together is Alt-Esc, a key of its own.
      {"\x1b\x1b", true, "", {U}},
      {"\x1b\x1bj", false, "", {U, K('j')}},
      {"\x1b\x1b\x1b", true, "", {U, K(kEsc)}},

      // ESC and a key at once: Alt with that key.
      {"\x1bj\x1bY\x1b" "5", false, "", {X(36), X(21), X(124)}},
      {"\x1b\r\x1b\x7f", false, "", {X(28), X(14)}},
      {"\x1bO", true, "", {X(24)}},  // Alt-O: it cannot be told from SS3 until the timeout
      {"\x1b!a", false, "", {U, K('a')}},     // Alt-!: no PC key

      // A complete sequence of a key the PC does not report is one unknown
      // key; none of its bytes arrives as a key of its own.
      {"\x1b[1;5Ex", false, "", {U, K('x')}},
      {"\x1b[99~x", false, "", {U, K('x')}},
      {"\x1b[1;7A", false, "", {U}},            // Ctrl-Alt-Up
      {"\x1b[1;8B\x1b[25~", false, "", {U, U}},  // Ctrl-Alt-Shift-Down, F13
      {"\x1b[200~x\x1b[201~", false, "", {U, K('x'), U}},
      {"\x1b[<0;12;5Mx", false, "", {U, K('x')}},  // a mouse report
      {"\x1b[12;40Rx", false, "", {U, K('x')}},    // a cursor position report
      {"\x1b[" + std::string(40, '1') + "~x", false, "", {U, K('x')}},
      {"\x1b[[Zx\x1bOZ", false, "", {U, K('x'), U}},
      // Cut short by the timeout or a control byte: nothing.
      {"\x1b[1;", true, "x", {K('x')}},
      {"\x1b[1\r", false, "", {K(kReturn)}},    // a control byte breaks the sequence off
      {"\x1b[1\x1b[A", false, "", {X(kUp)}},

      // The numeric keypad in application mode.
      {"\x1bOM\x1bOp\x1bOy\x1bOk", false, "", {K(kReturn), K('0'), K('9'), K('+')}},

      // Non-ASCII characters: one key each, never a control byte.
      {"\xc3\xa4", false, "", {K(0x84)}},        // ä
      {"\xc3\x9f\xe2\x95\x90", false, "", {K(0xE1), K(0xCD)}},  // ß ═
      {"\xe2\x82\xac", false, "", {K('?')}},     // € is not in CP437
      {"\xe2\x98\xba", false, "", {K('?')}},     // ☺ would be byte 1
      {"\xff\x80", false, "", {K('?'), K('?')}},
      {"\xc3" "a", false, "", {K('?'), K('a')}},
      {"\xc3", true, "a", {K('?'), K('a')}},
      {"\xc0\x80", false, "", {K('?'), K('?')}},  // an overlong NUL
      {"\x1b\xc3\xa4x", false, "", {U, K('x')}},  // Alt-ä
  };
  // clang-format on
  for (const Case& c : cases) {
    KeyDecoder d;
    for (char ch : c.bytes) d.feed(static_cast<std::uint8_t>(ch));
    if (c.then_timeout) d.timeout();
    for (char ch : c.after) d.feed(static_cast<std::uint8_t>(ch));
    EXPECT_EQ(show(drain(d)), show(c.want))
        << "bytes: " << ::testing::PrintToString(c.bytes) << (c.then_timeout ? " +timeout " : " ")
        << ::testing::PrintToString(c.after);
  }
}

TEST(KeyDecoder, IncompleteOnlyWhileASequenceIsUnderWay) {
  KeyDecoder d;
  EXPECT_FALSE(d.incomplete());
  for (std::string bytes : {"\x1b", "\x1b[", "\x1b[1;5", "\x1b\x1b", "\x1bO", "\xe2\x82"}) {
    for (char ch : bytes) d.feed(static_cast<std::uint8_t>(ch));
    EXPECT_TRUE(d.incomplete()) << ::testing::PrintToString(bytes);
    d.timeout();
    EXPECT_FALSE(d.incomplete());
    drain(d);
  }
  for (char ch : std::string("\x1b[1;5Ax\xc3\xa4")) d.feed(static_cast<std::uint8_t>(ch));
  EXPECT_FALSE(d.incomplete());
  d.timeout();  // nothing pending: no key appears
  EXPECT_EQ(show(drain(d)), show({X(kCtrlUp), K('x'), K(0x84)}));
}

// Every prefix of a key sequence, cut off by the timeout, yields no ordinary
// byte (nothing of it can act as a typed key) and leaves the decoder ready.
TEST(KeyDecoder, CutShortSequencesLeakNoBytes) {
  for (std::string seq :
       {"\x1b[1;5A", "\x1b[15~", "\x1b\x1b[B", "\x1bOP", "\x1b[[C", "\x1b[1;3B"}) {
    for (std::size_t n = 2; n < seq.size(); ++n) {
      KeyDecoder d;
      for (std::size_t i = 0; i < n; ++i) d.feed(static_cast<std::uint8_t>(seq[i]));
      d.timeout();
      d.feed('q');
      std::vector<PcKey> keys = drain(d);
      ASSERT_FALSE(keys.empty());
      EXPECT_EQ(show({keys.back()}), show({K('q')})) << ::testing::PrintToString(seq.substr(0, n));
      keys.pop_back();
      for (const PcKey& k : keys)
        EXPECT_TRUE(k.first == 0 || k.first == kEsc)
            << ::testing::PrintToString(seq.substr(0, n)) << " gave " << show(keys);
    }
  }
}

}  // namespace
}  // namespace qth
