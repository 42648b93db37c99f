// Turns the bytes a terminal sends for key presses into PC keys: one byte
// for an ordinary key, or 0 and a PC scan code for an extended key.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace qth {

struct PcKey {
  std::uint8_t first = 0;  // the byte of an ordinary key; 0 for an extended key
  std::uint8_t scan = 0;   // the scan code of an extended key
  bool operator==(const PcKey&) const = default;
};

// A pure decoder: bytes go in with feed(), whole keys come out of next().
// The caller owns the clock: when an escape sequence (or a UTF-8 character)
// is incomplete and no further byte arrives within its timeout, it calls
// timeout(), which turns a lone ESC into the ESC key.
//
// What comes out:
// - Return for CR and LF, Backspace (8) for DEL and BS, every other ASCII
//   byte as it is; NUL (Ctrl-@) as the PC's extended key 3.
// - The xterm, VT100, rxvt and Linux console sequences of the arrows, Home,
//   End, PgUp, PgDn, Insert, Delete and F1-F12, alone or with Shift, Ctrl or
//   Alt, as the PC scan code of that key; Alt also as an ESC prefix
//   (ESC ESC [ A is Alt-Up).
// - ESC and a letter, digit or punctuation key as the PC's Alt key of it.
// - A non-ASCII character (UTF-8) as one key: its CP437 byte (a typed "ä"
//   gives 0x84), or '?' when CP437 has no such character or the bytes are
//   not valid UTF-8. The program accepts none of these, so they are refused
//   like any other wrong key.
// - A complete sequence of a key the PC keyboard does not report (F13,
//   Ctrl-Alt-Up, Alt-Esc as ESC ESC, Alt with a character that has no PC
//   Alt key, any other final byte): the extended key kUnknownScan, so that
//   it is refused like every key the program does not use.
// - A sequence cut short by a control byte or by the timeout: nothing. No
//   byte of it leaks out.
inline constexpr std::uint8_t kUnknownScan = 0xFF;

class KeyDecoder {
 public:
  void feed(std::uint8_t byte);
  // No further byte came within the timeout: finishes what is pending.
  void timeout();
  // The oldest decoded key; false if none is waiting.
  bool next(PcKey& key);
  // A sequence is under way: the caller should wait for more bytes only up
  // to the timeout, then call timeout().
  bool incomplete() const { return state_ != State::kGround; }

 private:
  enum class State { kGround, kEsc, kEscEsc, kCsi, kSs3, kLinuxF, kUtf8 };

  void emit(std::uint8_t first, std::uint8_t scan = 0) { out_.push_back(PcKey{first, scan}); }
  // A scan code of 0 means the PC has no such key.
  void emit_scan(std::uint8_t scan) { emit(0, scan != 0 ? scan : kUnknownScan); }
  void ground_byte(std::uint8_t b);
  void alt_byte(std::uint8_t b);
  void start_sequence(State s, bool alt);
  void start_utf8(std::uint8_t lead, bool swallow);
  void finish_utf8();
  void finish_csi(std::uint8_t final_byte);
  void finish_ss3(std::uint8_t final_byte);

  std::deque<PcKey> out_;
  State state_ = State::kGround;
  bool alt_ = false;       // the sequence under way had an ESC prefix
  std::string params_;     // parameter bytes of the sequence under way
  bool overlong_ = false;  // more parameter bytes than any known key has
  char32_t code_ = 0;      // UTF-8: the code point so far
  int need_ = 0;           // UTF-8: continuation bytes still to come
  int length_ = 0;         // UTF-8: bytes of the whole character
  bool swallow_ = false;   // UTF-8: the character had an ESC prefix
};

}  // namespace qth
