// Measures the real program in a pseudo-terminal, side by side with a bare
// ncurses start and stop: start-up time, bytes sent for one key press
// against a full repaint, CPU used while idle, and the peak resident size
// during a search over a large station file.
//
// Usage: pty_probe QTHCALC BARE_NCURSES [--big-file-mb N]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// One program under test: its process id and the master side of its pseudo-terminal. Whoever
// spawns it must also reap the process and close the descriptor.
struct Child {
  pid_t pid = -1;
  int fd = -1;
};

// Starts the program on a new 80 by 25 terminal that is its standard input, output and error. An
// empty dir keeps the current directory. A failed chdir or exec shows up in the parent only as the
// terminal closing.
Child spawn(const std::string& program, const std::string& dir) {
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  Child c;
  c.pid = forkpty(&c.fd, nullptr, nullptr, &ws);
  if (c.pid == 0) {
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    // Set in the child alone; a fixed terminal type and locale keep the byte counts independent of
    // the terminal the probe is started from.
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    // _exit skips the exit handlers and stdio buffers that the child copied from the parent.
    _exit(127);
  }
  return c;
}

// Reads until nothing arrives for quiet_ms (or EOF). Returns the bytes and
// sets last to the time the last byte came.
std::string read_until_quiet(int fd, int quiet_ms, Clock::time_point& last, bool& eof) {
  std::string out;
  eof = false;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, quiet_ms);
    // Silence ends the loop without touching last, so the quiet time is never part of a
    // measurement. If nothing came at all, last keeps the value the caller gave it.
    if (r <= 0) break;
    char buf[65536];
    ssize_t n = read(fd, buf, sizeof buf);
    // On Linux a read from the master side fails with EIO once the program has closed its
    // terminal, so an error counts as the end just like 0.
    if (n <= 0) {
      eof = true;
      break;
    }
    out.append(buf, static_cast<std::size_t>(n));
    last = Clock::now();
  }
  return out;
}

std::string read_until(int fd, const std::string& marker, int limit_ms) {
  std::string out;
  auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
  // The whole output is searched each time, since the marker may be split between two reads.
  // Polling in slices of 50 ms lets the time limit take effect while the program is silent.
  while (Clock::now() < end && out.find(marker) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[65536];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

// Killing comes first, as the full-screen program would not end by itself; waitpid then removes
// the zombie before the terminal is closed.
void finish(Child& c) {
  kill(c.pid, SIGKILL);
  waitpid(c.pid, nullptr, 0);
  close(c.fd);
}

long cpu_ticks(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(f)), {});
  // The program name stands in parentheses and may itself hold spaces or parentheses, so the split
  // starts after the last one. From "42 (a b) S 1" the first field is "S".
  auto p = s.rfind(')');
  if (p == std::string::npos) return -1;
  std::vector<std::string> fields;
  std::size_t i = p + 2;
  while (i < s.size()) {
    auto j = s.find(' ', i);
    if (j == std::string::npos) j = s.size();
    fields.push_back(s.substr(i, j - i));
    i = j + 1;
  }
  // Fields after the name: state(0) ... utime(11) stime(12).
  return fields.size() > 12 ? std::atol(fields[11].c_str()) + std::atol(fields[12].c_str()) : -1;
}

// Must be called while the process is alive: after its end the status file has no VmHWM line and
// the result is -1. atol skips the blanks before the number and stops at the unit.
long peak_rss_kb(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Takes a copy, so the caller's order stays. The vector must not be empty; 15 values give the
// eighth smallest, an even count the upper of the two middle ones.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s QTHCALC BARE_NCURSES [--big-file-mb N]\n", argv[0]);
    return 2;
  }
  // The child changes directory before execl, so a relative path would no longer lead to the
  // program.
  const std::string qth = fs::absolute(argv[1]).string();
  const std::string bare = fs::absolute(argv[2]).string();
  // In decimal megabytes; 0, or a text that is no number, skips the large-file search.
  long big_mb = 750;
  for (int i = 3; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--big-file-mb") == 0) big_mb = std::atol(argv[i + 1]);

  const fs::path dir = fs::temp_directory_path() / ("qthcalc-probe-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The copy runs in a directory of its own, next to the configuration file removed before each
  // start and the station list written in part 4.
  fs::copy_file(qth, dir / "qthcalc", fs::copy_options::overwrite_existing);
  const std::string prog = (dir / "qthcalc").string();

  // 1. Start-up: to the first full screen, against a bare ncurses start and stop.
  std::vector<double> t_qth, t_bare;
  std::size_t full_bytes = 0;
  for (int run = 0; run < 15; ++run) {
    // Without this, a configuration left by an earlier run could change what the next start does.
    // A missing file is no error here.
    fs::remove(dir / "qthcalc.cfg");
    auto t0 = Clock::now();
    Child c = spawn(prog, dir.string());
    Clock::time_point last = t0;
    bool eof;
    std::string screen = read_until_quiet(c.fd, 300, last, eof);
    t_qth.push_back(std::chrono::duration<double, std::milli>(last - t0).count());
    // The size from the last run remains and serves as the full repaint in the percentages of part
    // 2.
    full_bytes = screen.size();
    finish(c);

    t0 = Clock::now();
    Child b = spawn(bare, dir.string());
    last = t0;
    // The output has to be drained before waiting for the exit. The bare program is timed until it
    // has been reaped, the real one only to its last byte on the screen.
    read_until_quiet(b.fd, 300, last, eof);
    waitpid(b.pid, nullptr, 0);
    t_bare.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    close(b.fd);
  }
  std::printf("start-up to first screen: %.2f ms, bare ncurses start+stop: %.2f ms, ratio %.2f\n",
              median(t_qth), median(t_bare), median(t_qth) / median(t_bare));

  // 2. One key press against the full repaint; 3. CPU while idle.
  {
    fs::remove(dir / "qthcalc.cfg");
    Child c = spawn(prog, dir.string());
    Clock::time_point last;
    bool eof;
    read_until_quiet(c.fd, 300, last, eof);
    // Counting starts after the first screen has gone quiet, so the work of starting up is not
    // charged to the idle time.
    long before = cpu_ticks(c.pid);
    usleep(2000 * 1000);
    long after = cpu_ticks(c.pid);
    std::printf("idle for 2 s: %ld CPU ticks used\n", after - before);
    std::size_t worst = 0;
    // Escape sequences as the terminal sends them; names holds the label at the same index, and
    // the loop below runs over all four.
    const char* keys[] = {"\x1b[A", "\x1b[B", "k", "\x1b[5~"};
    const char* names[] = {"Up", "Down", "k", "PgUp"};
    double slowest = 0;
    for (int k = 0; k < 4; ++k) {
      const auto sent = Clock::now();
      if (write(c.fd, keys[k], std::strlen(keys[k])) < 0) break;
      // A key that draws no answer then counts as 0 ms and 0 bytes instead of using the time of
      // the previous one.
      last = sent;
      std::size_t n = read_until_quiet(c.fd, 300, last, eof).size();
      // From the key's bytes to the last byte of the answer.
      const double ms = std::chrono::duration<double, std::milli>(last - sent).count();
      slowest = std::max(slowest, ms);
      worst = std::max(worst, n);
      std::printf("key %-4s: %zu bytes (%.1f%% of the %zu-byte full screen) in %.3f ms\n", names[k],
                  n, 100.0 * static_cast<double>(n) / static_cast<double>(full_bytes), full_bytes,
                  ms);
    }
    std::printf("slowest key press: %.3f ms to the last byte of its answer\n", slowest);
    std::printf("worst key press: %.1f%% of a full repaint\n",
                100.0 * static_cast<double>(worst) / static_cast<double>(full_bytes));
    finish(c);
  }

  // 4. Peak resident size during a radius search over a large file without a hit.
  if (big_mb > 0) {
    {
      // The inner block closes the stream, so the list is completely written before the program
      // starts.
      std::ofstream f(dir / "relais.dat", std::ios::binary);
      f << "Locator QTH Call Kanal TX:\r\n";
      std::string rec =
          "AA00AA Nirgendwo                     QQ0NIX    XX99   abc FM  QQ1XYZ X01 1";
      // With the line end each record is 75 bytes, so a block of 10000 is 750000 bytes. The
      // default of 750 MB takes 1000 blocks, 10^7 records; other sizes are rounded up to a whole
      // block.
      rec.resize(73, ' ');
      rec += "\r\n";
      std::string block;
      for (int i = 0; i < 10000; ++i) block += rec;
      const long long want = big_mb * 1000LL * 1000LL;
      for (long long written = 0; written < want; written += static_cast<long long>(block.size()))
        f.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    fs::remove(dir / "qthcalc.cfg");
    Child c = spawn(prog, dir.string());
    Clock::time_point last;
    bool eof;
    // Keys are sent only once the screen has settled: first after the start, then again after F4,
    // before Enter starts the search.
    read_until_quiet(c.fd, 300, last, eof);
    auto t0 = Clock::now();
    if (write(c.fd, "\x1bOS", 3) < 0) return 1;  // F4
    read_until_quiet(c.fd, 300, last, eof);
    if (write(c.fd, "\r", 1) < 0) return 1;
    // Waits up to ten minutes for the message shown at the end of the file.
    std::string out = read_until(c.fd, "Nach 5 sec", 600000);
    double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    // The peak is read before finish kills the process, as it cannot be read afterwards.
    std::printf("radius search over %ld MB: %.1f s, peak resident size %ld kB\n", big_mb, secs,
                peak_rss_kb(c.pid));
    finish(c);
  }
  fs::remove_all(dir);
  return 0;
}
