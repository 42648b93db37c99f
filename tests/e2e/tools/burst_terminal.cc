// A journey's terminal on a slow link: runs a program in a pseudo-terminal
// of 80x25, waits for its first screen, types a burst of key sequences at
// once and reads the program's output no faster than a given rate, as a
// slow SSH connection does. When the output has been quiet for a second it
// types ESC and reads on until the program ends.
//
// Usage: burst_terminal DIR PROGRAM COUNT KEYS RATE [GAP]
//   DIR      the program's working directory
//   COUNT    how often KEYS is typed, all in one burst
//   KEYS     the bytes of one repetition, with \e for ESC
//   RATE     output bytes read per second
//   GAP      if given: the keys are typed a byte at a time, GAP milliseconds
//            apart, as a slow serial line delivers them
// Prints "bells=N exit=S" (the BEL bytes seen, the exit status), with GAP
// also " gap=M", the longest gap in whole milliseconds that the machine's
// load let through, and exits 0 if the program ended by itself only after
// the ESC.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'e') {
      out.push_back('\x1b');
      ++i;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 && argc != 7) {
    std::fprintf(stderr, "usage: burst_terminal DIR PROGRAM COUNT KEYS RATE [GAP]\n");
    return 2;
  }
  const std::string dir = argv[1], program = argv[2];
  const long count = std::strtol(argv[3], nullptr, 10);
  const std::string keys = unescape(argv[4]);
  const double rate = std::strtod(argv[5], nullptr);
  const auto gap = std::chrono::milliseconds(argc == 7 ? std::strtol(argv[6], nullptr, 10) : 0);

  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int fd = -1;
  const pid_t pid = forkpty(&fd, nullptr, nullptr, &ws);
  if (pid < 0) return 3;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

  // input: what may be written now; slow: what is still to come a byte per
  // gap, the next at next_byte.
  std::string seen, input, slow;
  long bells = 0;
  bool started = false, escaped = false, ended_early = false;
  double allowance = 0;
  auto last_output = Clock::now(), last_tick = Clock::now(), next_byte = Clock::now();
  Clock::time_point last_slow{};
  Clock::duration longest_gap{};
  bool slow_byte = false;  // input holds a byte of the slow keys
  const auto report = [&](long bells_seen, int status) {
    std::printf("bells=%ld exit=%d", bells_seen, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    if (gap.count() > 0)
      std::printf(" gap=%lld",
                  static_cast<long long>(
                      std::chrono::duration_cast<std::chrono::milliseconds>(longest_gap).count()));
    std::printf("\n");
  };
  for (;;) {
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last_tick).count();
    last_tick = now;
    // After the ESC the output is read at full speed.
    allowance = escaped ? 1e9 : std::min(allowance + dt * rate, rate / 10);
    if (!slow.empty() && input.empty() && now >= next_byte) {
      input = slow.substr(0, 1);
      slow.erase(0, 1);
      slow_byte = true;
      next_byte = now + gap;
    }
    if (started && !escaped && input.empty() && slow.empty() &&
        now - last_output > std::chrono::seconds(1)) {
      input = "\x1b";
      escaped = true;
    }
    // Output is taken only as the rate allows; until then the poll sleeps.
    // A byte of the slow keys is written on time.
    const short want_in = allowance >= 1 ? POLLIN : 0;
    int timeout = 5;
    if (!slow.empty() && input.empty())
      timeout = static_cast<int>(std::clamp<long>(
          std::chrono::ceil<std::chrono::milliseconds>(next_byte - now).count(), 0, 5));
    pollfd p{fd, static_cast<short>(want_in | (input.empty() ? 0 : POLLOUT)), 0};
    if (poll(&p, 1, timeout) < 0) continue;
    if ((p.revents & POLLOUT) && !input.empty()) {
      const ssize_t n = write(fd, input.data(), input.size());
      if (n > 0) input.erase(0, static_cast<std::size_t>(n));
      if (n > 0 && slow_byte) {
        const auto written = Clock::now();
        if (last_slow != Clock::time_point{})
          longest_gap = std::max(longest_gap, written - last_slow);
        last_slow = written;
        slow_byte = false;
      }
    }
    if ((p.revents & (POLLIN | POLLHUP | POLLERR)) && allowance >= 1) {
      char buf[4096];
      const auto want = static_cast<std::size_t>(std::min<double>(allowance, sizeof buf));
      const ssize_t n = read(fd, buf, want);
      if (n > 0) {
        allowance -= static_cast<double>(n);
        last_output = Clock::now();
        for (ssize_t i = 0; i < n; ++i) bells += buf[i] == '\a';
        if (!started) {
          seen.append(buf, static_cast<std::size_t>(n));
          if (seen.find("JN59NM") != std::string::npos) {
            started = true;
            for (long i = 0; i < count; ++i) (gap.count() > 0 ? slow : input) += keys;
          }
        }
      } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        break;  // the program closed the terminal: it has ended
      }
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      if (!escaped) ended_early = true;
      report(bells, status);
      return ended_early ? 1 : 0;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  report(bells, status);
  return escaped ? 0 : 1;
}
