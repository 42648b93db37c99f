#include "console/key_decoder.h"

#include <array>

#include "console/scan_codes.h"
#include "core/cp437.h"

namespace qth {

namespace {

constexpr std::uint8_t kEscByte = 0x1B;

// No key of the scan code table.
constexpr int kNoKey = -1;

constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// Modifier bits as xterm encodes them (parameter value minus one).
std::uint8_t scan_for(int key, int mods) {
  if (key == kNoKey) return 0;
  const bool alt = (mods & (kAlt | kMeta)) != 0;
  const bool ctrl = (mods & kCtrl) != 0;
  const ScanCodes& c = kScanCodes[static_cast<std::size_t>(key)];
  if (alt && ctrl) return 0;
  if (ctrl) return c.ctrl;
  if (alt) return c.alt;
  if (mods & kShift) return c.shift;
  return c.plain;
}

// The key of a final letter in ESC [ x or ESC O x.
int letter_key(std::uint8_t f) {
  switch (f) {
    case 'A': return kKeyUp;
    case 'B': return kKeyDown;
    case 'C': return kKeyRight;
    case 'D': return kKeyLeft;
    case 'H': return kKeyHome;
    case 'F': return kKeyEnd;
    case 'P': return kKeyF1;
    case 'Q': return kKeyF2;
    case 'R': return kKeyF3;
    case 'S': return kKeyF4;
    default: return kNoKey;
  }
}

// The key of ESC [ n ~ (xterm, VT220, rxvt and the Linux console).
int tilde_key(int n) {
  switch (n) {
    case 1:
    case 7: return kKeyHome;
    case 2: return kKeyIns;
    case 3: return kKeyDel;
    case 4:
    case 8: return kKeyEnd;
    case 5: return kKeyPgUp;
    case 6: return kKeyPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return kKeyF1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return kKeyF6 + (n - 17);
    case 23: return kKeyF11;
    case 24: return kKeyF12;
    default: return kNoKey;
  }
}

// PC scan codes of Alt with a letter, a digit or a punctuation key; 0 for
// the others.
std::uint8_t alt_scan(std::uint8_t b) {
  static constexpr std::uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (b >= 'a' && b <= 'z') return kLetters[b - 'a'];
  if (b >= 'A' && b <= 'Z') return kLetters[b - 'A'];
  if (b >= '1' && b <= '9') return static_cast<std::uint8_t>(120 + (b - '1'));
  switch (b) {
    case '0': return 129;
    case '-': return 130;
    case '=': return 131;
    case '[': return 26;
    case ']': return 27;
    case ';': return 39;
    case '\'': return 40;
    case '`': return 41;
    case '\\': return 43;
    case ',': return 51;
    case '.': return 52;
    case '/': return 53;
    case '\r':
    case '\n': return 28;  // Alt-Return
    case 0x7F:
    case 0x08: return 14;   // Alt-Backspace
    case '\t': return 165;  // Alt-Tab
    default: return 0;
  }
}

// Up to four numbers separated by ';' (an empty one counts as 0); false for
// parameters no key uses (private markers such as '<' or '?').
bool parse_params(const std::string& s, std::array<int, 4>& p, int& n) {
  n = 0;
  p.fill(0);
  if (s.empty()) return true;
  n = 1;
  for (char ch : s) {
    if (ch == ';') {
      if (n == 4) return false;
      ++n;
    } else if (ch >= '0' && ch <= '9') {
      int& v = p[n - 1];
      v = v * 10 + (ch - '0');
      if (v > 999) return false;
    } else {
      return false;
    }
  }
  return true;
}

// xterm modifier parameter (1 + bits) to bits; -1 if it is none.
int modifier_bits(int value) {
  if (value == 0) value = 1;
  if (value < 1 || value > 16) return -1;
  return value - 1;
}

}  // namespace

bool KeyDecoder::next(PcKey& key) {
  if (out_.empty()) return false;
  key = out_.front();
  out_.pop_front();
  return true;
}

void KeyDecoder::start_sequence(State s, bool alt) {
  state_ = s;
  alt_ = alt;
  params_.clear();
  overlong_ = false;
}

void KeyDecoder::ground_byte(std::uint8_t b) {
  if (b == kEscByte) {
    state_ = State::kEsc;
  } else if (b >= 0x80) {
    start_utf8(b, false);
  } else if (b == 0) {
    emit(0, 3);  // Ctrl-@ is an extended key on the PC
  } else if (b == '\n' || b == '\r') {
    emit(13);
  } else if (b == 0x7F || b == 0x08) {
    emit(8);
  } else {
    emit(b);
  }
}

void KeyDecoder::alt_byte(std::uint8_t b) {
  if (b >= 0x80) {
    start_utf8(b, true);
    return;
  }
  state_ = State::kGround;
  emit_scan(alt_scan(b));
}

void KeyDecoder::start_utf8(std::uint8_t lead, bool swallow) {
  swallow_ = swallow;
  state_ = State::kUtf8;
  if (lead >= 0xC2 && lead <= 0xDF) {
    code_ = lead & 0x1F;
    length_ = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    code_ = lead & 0x0F;
    length_ = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    code_ = lead & 0x07;
    length_ = 4;
  } else {
    // A stray continuation byte or a byte UTF-8 never uses.
    state_ = State::kGround;
    if (swallow_)
      emit_scan(0);
    else
      emit('?');
    return;
  }
  need_ = length_ - 1;
}

void KeyDecoder::finish_utf8() {
  state_ = State::kGround;
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  bool valid = need_ == 0 && code_ >= kMin[length_] && code_ <= 0x10FFFF &&
               !(code_ >= 0xD800 && code_ <= 0xDFFF);
  std::uint8_t b = valid ? unicode_to_cp437(code_) : '?';
  // A character whose CP437 byte is a control byte or ASCII (the smileys,
  // arrows and the house glyph) must not act as that key.
  if (b < 0x80) b = '?';
  if (swallow_)
    emit_scan(0);  // Alt with a non-ASCII character
  else
    emit(b);
}

void KeyDecoder::feed(std::uint8_t b) {
  switch (state_) {
    case State::kGround: ground_byte(b); return;

    case State::kEsc:
      if (b == kEscByte)
        state_ = State::kEscEsc;
      else if (b == '[')
        start_sequence(State::kCsi, false);
      else if (b == 'O')
        start_sequence(State::kSs3, false);
      else
        alt_byte(b);
      return;

    case State::kEscEsc:
      if (b == '[') {
        start_sequence(State::kCsi, true);
      } else if (b == 'O') {
        start_sequence(State::kSs3, true);
      } else {
        // ESC ESC arriving together is Alt-Esc; what follows is a key of
        // its own.
        emit_scan(0);
        state_ = State::kGround;
        feed(b);
      }
      return;

    case State::kCsi:
    case State::kSs3:
      if (state_ == State::kCsi && b == '[' && params_.empty() && !overlong_) {
        state_ = State::kLinuxF;
      } else if (b >= 0x30 && b <= 0x3F) {
        if (params_.size() < 16)
          params_.push_back(static_cast<char>(b));
        else
          overlong_ = true;
      } else if (b >= 0x20 && b <= 0x2F) {
        overlong_ = true;  // intermediate bytes: no key sends them
      } else if (b >= 0x40 && b <= 0x7E) {
        const State s = state_;
        state_ = State::kGround;
        if (s == State::kCsi)
          finish_csi(b);
        else
          finish_ss3(b);
      } else {
        // A control byte or ESC breaks off the sequence; it counts itself.
        state_ = State::kGround;
        feed(b);
      }
      return;

    case State::kLinuxF:
      if (b >= 0x20 && b <= 0x7E) {
        state_ = State::kGround;
        emit_scan(b >= 'A' && b <= 'E' ? scan_for(kKeyF1 + (b - 'A'), alt_ ? kAlt : 0) : 0);
      } else {
        state_ = State::kGround;
        feed(b);
      }
      return;

    case State::kUtf8:
      if (b >= 0x80 && b <= 0xBF) {
        code_ = (code_ << 6) | (b & 0x3F);
        if (--need_ == 0) finish_utf8();
      } else {
        finish_utf8();  // cut short: '?'
        feed(b);
      }
      return;
  }
}

void KeyDecoder::timeout() {
  switch (state_) {
    case State::kGround: return;
    case State::kEsc: emit(kEscByte); break;
    case State::kEscEsc: emit_scan(0); break;  // Alt-Esc
    case State::kCsi:
    case State::kSs3:
      // ESC [ or ESC O and nothing more: Alt with that key.
      if (!alt_ && params_.empty() && !overlong_)
        emit_scan(alt_scan(state_ == State::kCsi ? '[' : 'O'));
      break;
    case State::kLinuxF: break;
    case State::kUtf8:
      state_ = State::kGround;
      finish_utf8();
      break;
  }
  state_ = State::kGround;
}

void KeyDecoder::finish_csi(std::uint8_t f) {
  std::array<int, 4> p;
  int n = 0;
  if (overlong_ || !parse_params(params_, p, n)) return emit_scan(0);
  const int alt = alt_ ? kAlt : 0;

  if (f == '~' || f == '^' || f == '$' || f == '@') {
    if (n < 1 || n > 2) return emit_scan(0);
    int mods = 0;
    if (f == '~') {
      mods = modifier_bits(n == 2 ? p[1] : 1);
      if (mods < 0) return emit_scan(0);
    } else if (n == 2) {
      return emit_scan(0);
    } else {
      mods = f == '^' ? kCtrl : f == '$' ? kShift : kCtrl | kShift;  // rxvt
    }
    emit_scan(scan_for(tilde_key(p[0]), mods | alt));
    return;
  }
  if (f >= 'a' && f <= 'd' && n == 0) {  // rxvt: Shift with an arrow
    emit_scan(scan_for(letter_key(static_cast<std::uint8_t>(f - 'a' + 'A')), kShift | alt));
    return;
  }
  if (f == 'Z' && n == 0) {  // Shift-Tab
    emit_scan(alt ? 0 : 15);
    return;
  }
  const int key = letter_key(f);
  if (key == kNoKey || n > 2) return emit_scan(0);
  // ESC [ 1 ; 5 A, and the older ESC [ 5 A.
  const int mods = modifier_bits(n == 2 ? p[1] : n == 1 ? p[0] : 1);
  if (mods < 0 || (n == 2 && p[0] > 1)) return emit_scan(0);
  emit_scan(scan_for(key, mods | alt));
}

void KeyDecoder::finish_ss3(std::uint8_t f) {
  std::array<int, 4> p;
  int n = 0;
  if (overlong_ || !parse_params(params_, p, n) || n > 2) return emit_scan(0);
  const int alt = alt_ ? kAlt : 0;

  if (f >= 'a' && f <= 'd' && n == 0) {  // rxvt: Ctrl with an arrow
    emit_scan(scan_for(letter_key(static_cast<std::uint8_t>(f - 'a' + 'A')), kCtrl | alt));
    return;
  }
  // The numeric keypad in application mode.
  if (n == 0 && !alt) {
    if (f == 'M') {
      emit(13);
      return;
    }
    if (f >= 'p' && f <= 'y') {
      emit(static_cast<std::uint8_t>('0' + (f - 'p')));
      return;
    }
    static constexpr char kPad[] = "j*k+l,m-n.o/X=";
    for (int i = 0; kPad[i] != 0; i += 2) {
      if (f == static_cast<std::uint8_t>(kPad[i])) {
        emit(static_cast<std::uint8_t>(kPad[i + 1]));
        return;
      }
    }
  }
  const int key = letter_key(f);
  if (key == kNoKey) return emit_scan(0);
  const int mods = modifier_bits(n == 2 ? p[1] : n == 1 ? p[0] : 1);
  if (mods < 0) return emit_scan(0);
  emit_scan(scan_for(key, mods | alt));
}

}  // namespace qth
