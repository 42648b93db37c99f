// The PC console as the program uses it: a text screen, a keyboard that
// delivers PC key bytes, and a tone generator with a delay.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "console/scan_codes.h"
#include "console/screen.h"

namespace qth {

inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kReturn = 13;
inline constexpr std::uint8_t kBackspace = 8;

// Thrown out of a key read or a wait when the program must end at once
// (a signal); the main loop catches it and shuts down.
struct Interrupted {
  bool hangup = false;  // the terminal is gone: show nothing, wait for nothing
};

// Work that goes on while the program waits for a key, such as a request
// to a rotator: every key wait also watches the work's descriptor and its
// time, calls run() when the descriptor is ready or the time has come, and
// then waits on. Only key waits do; a delay (a message on the screen) does
// not. run() may draw on the screen and leaves the cursor and the colour as
// it found them.
class Background {
 public:
  virtual ~Background() = default;
  // The descriptor to watch (-1: none) and its poll() events.
  virtual int fd() const = 0;
  virtual short events() const = 0;
  // Milliseconds until run() is due in any case; -1: only when the
  // descriptor is ready.
  virtual int due_in_ms() const = 0;
  virtual void run() = 0;
};

class Console {
 public:
  virtual ~Console() = default;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // Output, conio style. Texts are CP437.
  void clrscr() {
    screen_.clear();
    if (left_) running_clear();
  }
  void gotoxy(int x, int y) { screen_.gotoxy(x, y); }
  int wherex() const { return screen_.wherex(); }
  int wherey() const { return screen_.wherey(); }
  void textcolor(std::uint8_t c) { screen_.set_colour(c); }
  void cputs(std::string_view cp437) {
    screen_.write(cp437);
    if (left_) running_text(cp437, false);
  }
  // printf into the screen; fmt is CP437. The compiler checks the format
  // against the arguments, so it must be a literal.
  void cprintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // Bytes that come from a file: always glyphs.
  void put_glyphs(std::string_view bytes) {
    screen_.write_glyphs(bytes);
    if (left_) running_text(bytes, true);
  }
  void set_cursor_visible(bool v) { screen_.set_cursor_visible(v); }

  // Brings what the screen shows to the terminal now, before a long piece
  // of work; otherwise the screen reaches it whenever the program waits.
  virtual void present() {}
  // Gives the terminal back: its own screen and modes. What is written from
  // then on goes to the terminal's normal screen as running text (the
  // sign-off), and a clear pushes what it showed up into its scrollback.
  virtual void leave_screen() { left_ = true; }
  bool screen_left() const { return left_; }

  // Keyboard. kbhit() never waits. getch() waits for a key and returns one
  // byte; an extended key gives 0 and then its scan code on the next call.
  bool kbhit();
  std::uint8_t getch();
  // getch() with echo at the cursor: Return goes to column 1, Backspace one
  // column left, a zero byte shows nothing, every other byte its glyph.
  std::uint8_t getche();

  // The work key waits go on with (null: none); the console does not own it.
  void set_background(Background* work) { background_ = work; }

  // Tone and time.
  virtual void sound(unsigned hz) = 0;
  virtual void nosound() = 0;
  virtual void delay(unsigned ms) = 0;
  // Throws Interrupted when the program must end now (a signal, the
  // terminal gone). Long computations call it between their steps.
  virtual void check_stop() {}

 protected:
  // A whole key: an ordinary byte, or 0 and a scan code; false if none is
  // waiting (wait=false) . With wait=true blocks until a key arrives.
  struct Key {
    std::uint8_t first = 0;
    std::uint8_t scan = 0;
  };
  virtual bool next_key(Key& key, bool wait) = 0;

  // After leave_screen(): text written (program text, or bytes that are all
  // glyphs) in the colour in force, and a clear.
  virtual void running_text(std::string_view, bool /*glyphs*/) {}
  virtual void running_clear() {}

  Screen screen_;
  bool left_ = false;
  Background* background_ = nullptr;

 private:
  std::deque<std::uint8_t> pending_;
};

}  // namespace qth
