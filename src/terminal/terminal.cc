#include "terminal/terminal.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
// curses defines these as macros; here they name our own members.
#undef refresh
#undef timeout
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <iterator>
#include <string>

#include "console/key_input.h"
#include "core/cp437.h"
#include "core/printable.h"

// Last, because its capability macros have common names.
#include <term.h>
#undef cursor_visible

namespace qth {

namespace {

using Clock = std::chrono::steady_clock;

KeyInput::Ms now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

// Shown while the window is too small: its present size, the size needed
// and the two ways on, word-wrapped to the width there is.
void show_too_small(int width, int height) {
  wchar_t buf[128];
  std::swprintf(buf, std::size(buf),
                L"Terminal zu klein (%dx%d), mindestens %dx%d: Fenster vergrößern oder mit ESC "
                L"beenden",
                width, height, Screen::kCols, Screen::kRows);
  const std::wstring text = buf;
  std::size_t pos = 0;
  const std::size_t wrap = static_cast<std::size_t>(std::max(width, 1));
  for (int row = 0; row < height && pos < text.size(); ++row) {
    std::size_t len = text.size() - pos;
    if (len > wrap) {
      const std::size_t blank = text.rfind(L' ', pos + wrap);
      len = blank != std::wstring::npos && blank > pos ? blank - pos : wrap;
    }
    mvwaddnwstr(stdscr, row, 0, text.c_str() + pos, static_cast<int>(len));
    pos += len;
    while (pos < text.size() && text[pos] == L' ') ++pos;
  }
}

// How often a long computation looks whether the terminal is still there.
constexpr auto kHangupLookInterval = std::chrono::milliseconds(20);

// Signal handlers only set these and write a byte into the wake-up pipe,
// which every wait polls; so no signal is lost between a check and a wait.
// g_stop: 0 none, 1 end (SIGTERM, SIGINT, SIGQUIT), 2 hangup (SIGHUP).
std::atomic<int> g_stop{0};
std::atomic<bool> g_winch{false};
std::atomic<bool> g_suspend{false};  // SIGTSTP: give the terminal back and stop
int g_wake[2] = {-1, -1};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void wake() {
  if (g_wake[1] >= 0) {
    const char b = 1;
    [[maybe_unused]] ssize_t n = write(g_wake[1], &b, 1);
  }
}

extern "C" void on_stop_signal(int sig) {
  const int saved = errno;
  if (sig == SIGHUP)
    g_stop.store(2);
  else if (g_stop.load() != 2)
    g_stop.store(1);
  wake();
  errno = saved;
}

extern "C" void on_winch(int) {
  const int saved = errno;
  g_winch.store(true);
  wake();
  errno = saved;
}

extern "C" void on_suspend(int) {
  const int saved = errno;
  g_suspend.store(true);
  wake();
  errno = saved;
}

void make_wake_pipe() {
  if (g_wake[0] >= 0) return;
  if (pipe(g_wake) != 0) {
    g_wake[0] = g_wake[1] = -1;
    return;
  }
  for (int fd : g_wake) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

void drain_wake_pipe() {
  char buf[64];
  while (g_wake[0] >= 0 && read(g_wake[0], buf, sizeof buf) > 0) {
  }
}

// No SA_RESTART: a blocking poll must return when the signal comes.
void catch_signal(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(sig, &sa, nullptr);
}

bool utf8_locale() {
  const char* cs = nl_langinfo(CODESET);
  return cs != nullptr && (strcasecmp(cs, "UTF-8") == 0 || strcasecmp(cs, "utf8") == 0);
}

// curses colour numbers of the eight dark PC colours.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The open terminal, for the hooks that restore it when the program ends
// without close() (exit() elsewhere, an uncaught exception).
SCREEN* g_active = nullptr;
std::terminate_handler g_previous_terminate = nullptr;

void restore_active_terminal() {
  if (g_active == nullptr) return;
  curs_set(1);
  endwin();
  g_active = nullptr;
}

[[noreturn]] void terminate_hook() {
  restore_active_terminal();
  if (g_previous_terminate != nullptr) g_previous_terminate();
  std::abort();
}

void install_restore_hooks() {
  static bool done = false;
  if (done) return;
  done = true;
  std::atexit(restore_active_terminal);
  g_previous_terminate = std::set_terminate(terminate_hook);
}

}  // namespace

struct TerminalConsole::Impl {
  SCREEN* scr = nullptr;
  bool open = false;
  bool colour = false;
  bool bold_for_bright = false;  // fewer than 16 colours: bright = bold dark
  bool too_small = false;
  int cursor = -1;  // visibility last sent to the terminal; -1 unknown
  bool hung_up = false;
  bool left = false;  // leave_screen() gave the terminal back
  // Colour of the running text last sent; kOwnColours: the terminal's own,
  // as endwin() leaves them.
  int text_colour = kOwnColours;
  KeyInput input;
  Clock::time_point hangup_looked{};  // last look for a vanished terminal

  void put_cell(int x, int y, const Cell& c) const;
  void show_cursor(int visible);
  // Takes notice of a resize; true if everything must be painted again.
  bool handle_resize();
  // Throws Interrupted for an end or a hangup that came.
  void throw_if_stopped();
  // Ctrl-Z: the terminal as the shell had it, the process stopped; on
  // SIGCONT the program's screen is painted whole again (by the caller's
  // refresh). True if the screen needs that.
  bool suspend();
  // Waits up to ms (-1: without end) for input or a signal, and for extra
  // (if given) to become ready, its revents set; reads what arrived into
  // the key input, or tells it that nothing was pending. True if anything
  // woke the wait.
  bool look(int ms, pollfd* extra = nullptr);
  // Milliseconds the key input may still wait for the rest of a sequence;
  // `otherwise` when none is under way.
  int escape_wait(int otherwise) const;
  [[noreturn]] void gone();
  static constexpr int kOwnColours = -1;
  // Sends the attributes of the running text: PC colour c on black, or the
  // terminal's own colours for kOwnColours.
  void text_attributes(int c);
};

namespace {
// A terminfo string with its padding; absent capabilities send nothing.
void send(const char* cap) {
  if (cap != nullptr && cap != reinterpret_cast<const char*>(-1)) putp(cap);
}
}  // namespace

void TerminalConsole::Impl::text_attributes(int c) {
  if (c == text_colour) return;
  text_colour = c;
  send(exit_attribute_mode);
  if (c == kOwnColours) {
    send(orig_pair);
    return;
  }
  const bool bright = c >= 8;
  if (!colour) {
    if (bright) send(enter_bold_mode);
    return;
  }
  int fg = kCursesColour[c & 7];
  if (bright && bold_for_bright)
    send(enter_bold_mode);
  else if (bright)
    fg += 8;
  if (set_a_foreground != nullptr) send(tiparm(set_a_foreground, fg));
  // On black as on the console, whatever background the terminal has.
  if (set_a_background != nullptr) send(tiparm(set_a_background, COLOR_BLACK));
}

void TerminalConsole::Impl::put_cell(int x, int y, const Cell& c) const {
  const std::uint8_t fg = c.colour & 0x0F;
  attr_t attr = A_NORMAL;
  short pair = 0;
  if (colour) {
    pair = static_cast<short>(fg + 1);
    if (bold_for_bright && fg >= 8) attr |= A_BOLD;
  } else if (fg >= 8) {
    attr |= A_BOLD;
  }
  const wchar_t wc[2] = {static_cast<wchar_t>(cp437_to_unicode(c.ch)), L'\0'};
  cchar_t cc;
  setcchar(&cc, wc, attr, pair, nullptr);
  // The bottom right cell reports an error (the cursor cannot move on) but
  // is written all the same.
  mvwadd_wch(stdscr, y - 1, x - 1, &cc);
}

void TerminalConsole::Impl::show_cursor(int visible) {
  if (cursor == visible) return;
  cursor = visible;
  curs_set(visible);
}

bool TerminalConsole::Impl::handle_resize() {
  bool repaint = false;
  if (g_winch.exchange(false)) {
    struct winsize ws {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
      resizeterm(ws.ws_row, ws.ws_col);
    // The terminal may have moved or dropped what it showed.
    clearok(curscr, TRUE);
    repaint = true;
  }
  const bool small = LINES < Screen::kRows || COLS < Screen::kCols;
  if (small) {
    if (!too_small || repaint) {
      werase(stdscr);
      show_too_small(COLS, LINES);
      show_cursor(0);
      wrefresh(stdscr);
    }
    too_small = true;
    return false;
  }
  if (too_small) repaint = true;
  too_small = false;
  if (repaint) {
    werase(stdscr);
    cursor = -1;
  }
  return repaint;
}

void TerminalConsole::Impl::gone() {
  hung_up = true;
  throw Interrupted{true};
}

void TerminalConsole::Impl::throw_if_stopped() {
  const int s = g_stop.exchange(0);
  if (s == 0) return;
  if (s == 2) hung_up = true;
  throw Interrupted{s == 2};
}

bool TerminalConsole::Impl::suspend() {
  const bool screen = open && !left && !hung_up;
  if (screen) {
    curs_set(1);
    endwin();
  }
  std::fflush(stdout);
  // The default action stops the process the way the shell expects.
  catch_signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  catch_signal(SIGTSTP, on_suspend);
  if (screen) {
    // The size may have changed meanwhile, and the terminal shows the
    // shell's screen: everything is painted again.
    g_winch.store(true);
    clearok(curscr, TRUE);
    cursor = -1;
  }
  return screen;
}

void TerminalConsole::handle_signals() {
  Impl& m = *impl_;
  if (g_suspend.exchange(false) && m.suspend()) refresh();
  m.throw_if_stopped();
}

int TerminalConsole::Impl::escape_wait(int otherwise) const {
  const std::optional<KeyInput::Ms> deadline = input.deadline();
  if (!deadline) return otherwise;
  return static_cast<int>(std::max<KeyInput::Ms>(0, *deadline - now_ms()));
}

bool TerminalConsole::Impl::look(int ms, pollfd* extra) {
  pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}, {-1, 0, 0}};
  nfds_t count = g_wake[0] >= 0 ? 2 : 1;
  if (extra != nullptr && extra->fd >= 0) fds[count++] = {extra->fd, extra->events, 0};
  const int n = poll(fds, count, ms);
  if (extra != nullptr) extra->revents = extra->fd >= 0 ? fds[count - 1].revents : 0;
  if (n < 0) {
    if (errno == EINTR) return true;
    gone();
  }
  if (n > 0 && (fds[1].revents & POLLIN)) drain_wake_pipe();
  if (n > 0 && (fds[0].revents & POLLIN)) {
    std::uint8_t buf[256];
    const ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
    if (got > 0) {
      input.arrived(buf, static_cast<std::size_t>(got), now_ms());
      return true;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    gone();  // end of input: the terminal is gone
  }
  if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) gone();
  input.nothing_pending(now_ms());
  return n > 0;
}

TerminalConsole::TerminalConsole() : impl_(new Impl) {}

TerminalConsole::~TerminalConsole() {
  if (impl_->open) {
    if (g_active == impl_->scr) g_active = nullptr;
    curs_set(1);
    endwin();
    delscreen(impl_->scr);
  }
  delete impl_;
}

bool TerminalConsole::open(std::string& error) {
  Impl& m = *impl_;
  if (m.open) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "Ein- und Ausgabe müssen ein Terminal sein";
    return false;
  }
  // Only the character type comes from the environment: numbers keep their
  // decimal point whatever the user's locale says about them.
  std::setlocale(LC_CTYPE, "");
  // The glyphs go out as UTF-8; without a UTF-8 locale curses would garble
  // them.
  if (!utf8_locale()) std::setlocale(LC_CTYPE, "C.UTF-8");

  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "die Umgebungsvariable TERM ist nicht gesetzt";
    return false;
  }
  make_wake_pipe();
  // Our own handler (installed first, so curses keeps out) lets a resize
  // wake the key wait.
  catch_signal(SIGWINCH, on_winch);

  // Asked first on its own: a failing newterm() leaves memory behind.
  int found = 0;
  if (setupterm(term, STDOUT_FILENO, &found) != OK || found != 1) {
    error = "unbekannter Terminaltyp \"" + escape_controls(term) + "\"";
    return false;
  }
  const char* cup = tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (!addressable) {
    error = "das Terminal \"" + escape_controls(term) +
            "\" kann den Cursor nicht frei setzen; nötig ist ein Terminal mit "
            "Cursor-Adressierung und mindestens 80x25 Zeichen (etwa TERM=xterm-256color)";
    return false;
  }
  m.scr = newterm(term, stdout, stdin);
  if (m.scr == nullptr) {
    error = "das Terminal \"" + escape_controls(term) + "\" lässt sich nicht einrichten";
    return false;
  }
  set_term(m.scr);
  cbreak();
  noecho();
  nonl();
  // Ctrl-S and Ctrl-Q are keys like any other: no flow control, which would
  // freeze the screen until Ctrl-Q.
  struct termios tio {};
  if (tcgetattr(STDIN_FILENO, &tio) == 0) {
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    tcsetattr(STDIN_FILENO, TCSANOW, &tio);
  }
  def_prog_mode();
  meta(stdscr, TRUE);     // eight-bit input: UTF-8 arrives whole
  keypad(stdscr, FALSE);  // the key bytes are decoded by KeyDecoder
  intrflush(stdscr, FALSE);
  typeahead(-1);  // never cut a screen update short for waiting keys
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);

  if (has_colors() && start_color() == OK) {
    m.colour = true;
    m.bold_for_bright = COLORS < 16;
    for (int c = 0; c < 16; ++c) {
      short fg = kCursesColour[c & 7];
      if (c >= 8 && !m.bold_for_bright) fg = static_cast<short>(fg + 8);
      init_pair(static_cast<short>(c + 1), fg, COLOR_BLACK);
    }
    // Cells outside the 80x25 screen are black too, not the terminal's
    // default background.
    wbkgdset(stdscr, ' ' | COLOR_PAIR(kLightGrey + 1));
  }
  werase(stdscr);
  m.open = true;
  g_active = m.scr;
  install_restore_hooks();
  // The first key wait paints the whole screen.
  screen_.mark_all_dirty();
  return true;
}

void TerminalConsole::leave_screen() {
  Console::leave_screen();
  Impl& m = *impl_;
  if (!m.open || m.left) return;
  m.left = true;
  if (g_active == m.scr) g_active = nullptr;
  curs_set(1);
  endwin();
}

void TerminalConsole::running_clear() {
  Impl& m = *impl_;
  if (!m.left || m.hung_up) return;
  // Every row the shell showed goes up into the scrollback; the running
  // text then starts at the top of the last 25 rows, as on a console of
  // that height.
  const int rows = std::max(LINES, 1);
  if (cursor_address != nullptr) send(tiparm(cursor_address, rows - 1, 0));
  for (int i = 0; i < rows; ++i) std::fputs("\r\n", stdout);
  if (cursor_address != nullptr) send(tiparm(cursor_address, std::max(rows - Screen::kRows, 0), 0));
  std::fflush(stdout);
}

void TerminalConsole::running_text(std::string_view bytes, bool glyphs) {
  Impl& m = *impl_;
  if (!m.left || m.hung_up) return;
  // Line breaks go out in the terminal's own colours: a row that a break
  // scrolls in is filled with the background in force (bce), and black
  // belongs only under the text.
  std::string out;
  const auto switch_to = [&](int c) {
    if (c == m.text_colour) return;
    std::fputs(out.c_str(), stdout);
    out.clear();
    m.text_attributes(c);
  };
  for (char ch : bytes) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (!glyphs && (b == '\r' || b == '\n')) {
      switch_to(Impl::kOwnColours);
      out.push_back(ch);
    } else {
      switch_to(screen_.colour());
      out += cp437_to_utf8(std::string_view(&ch, 1));
    }
  }
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
}

void TerminalConsole::close() {
  Impl& m = *impl_;
  if (!m.open) return;
  m.open = false;
  if (g_active == m.scr) g_active = nullptr;
  if (!m.left) {
    curs_set(1);
    endwin();
  } else if (!m.hung_up) {
    send(exit_attribute_mode);
    send(orig_pair);
    std::fflush(stdout);
  }
  delscreen(m.scr);
  m.scr = nullptr;
}

void TerminalConsole::refresh() {
  Impl& m = *impl_;
  if (!m.open || m.left) return;
  if (m.handle_resize()) screen_.mark_all_dirty();
  if (m.too_small) return;
  if (screen_.any_dirty()) {
    for (int y = 1; y <= Screen::kRows; ++y)
      for (int x = 1; x <= Screen::kCols; ++x)
        if (screen_.dirty(x, y)) m.put_cell(x, y, screen_.at(x, y));
    screen_.clear_dirty();
  }
  m.show_cursor(screen_.cursor_visible() ? 1 : 0);
  wmove(stdscr, screen_.wherey() - 1, screen_.wherex() - 1);
  wrefresh(stdscr);
}

void TerminalConsole::sound(unsigned) {
  if (!impl_->open || impl_->hung_up) return;
  beep();
}

void TerminalConsole::nosound() {}

void TerminalConsole::delay(unsigned ms) {
  Impl& m = *impl_;
  refresh();
  if (m.hung_up) return;
  handle_signals();
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    // Keys typed meanwhile are read with the time they came and wait in the
    // key input; a signal or a resize wakes the wait early.
    const bool woke = m.look(m.escape_wait(static_cast<int>(left)));
    handle_signals();
    if (woke) refresh();
  }
}

void TerminalConsole::check_stop() {
  Impl& m = *impl_;
  if (!m.open) return;
  handle_signals();
  if (m.left) return;
  // A terminal that went away without a signal: look now and then.
  const auto now = Clock::now();
  if (now - m.hangup_looked < kHangupLookInterval) return;
  m.hangup_looked = now;
  pollfd fd = {STDIN_FILENO, POLLIN, 0};
  if (poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL))) m.gone();
}

bool TerminalConsole::next_key(Key& key, bool wait) {
  Impl& m = *impl_;
  if (m.hung_up) throw Interrupted{true};
  refresh();
  bool looked = false;
  for (;;) {
    handle_signals();
    PcKey k;
    while (m.input.next(k)) {
      // While the screen is too small to show anything, a key would act
      // unseen: only ESC counts.
      if (m.too_small && !(k.first == kEsc && k.scan == 0)) continue;
      key = Key{k.first, k.scan};
      return true;
    }
    // Without wait: one look at what is there.
    if (!wait && looked) return false;
    looked = true;
    if (!wait || background_ == nullptr) {
      m.look(wait ? m.escape_wait(-1) : 0);
    } else {
      // The background's descriptor and time are watched too, except while
      // a key's sequence is under way (its rest is due within milliseconds).
      int ms = m.escape_wait(-1);
      const bool sequence = m.input.deadline().has_value();
      pollfd extra{-1, 0, 0};
      if (!sequence) {
        extra = {background_->fd(), background_->events(), 0};
        const int due = background_->due_in_ms();
        if (due >= 0 && (ms < 0 || due < ms)) ms = due;
      }
      m.look(ms, &extra);
      if (!sequence && (extra.revents != 0 || background_->due_in_ms() == 0)) {
        handle_signals();
        background_->run();
      }
    }
    refresh();  // a resize may have come
  }
}

void install_stop_signals() {
  make_wake_pipe();
  catch_signal(SIGTERM, on_stop_signal);
  catch_signal(SIGHUP, on_stop_signal);
  catch_signal(SIGINT, on_stop_signal);
  catch_signal(SIGQUIT, on_stop_signal);
  catch_signal(SIGTSTP, on_suspend);
}

}  // namespace qth
