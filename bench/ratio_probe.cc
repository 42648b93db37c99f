// Times the command line and the full screen's searches side by side with
// a peer reading the same input, as whole processes, interleaved, after one
// warm-up run (the files then come from the page cache):
// - `qthcalc --near 250` and `qthcalc --find` of a text in no record over a
//   station list with no station inside, against `cat` of the same file;
// - the full screen's radius search and text search, through a
//   pseudo-terminal, from the key that starts the scan to the end-of-file
//   message, against `cat`;
// - `qthcalc --pairs --format csv` over random locator pairs, against the
//   same loop over Hamlib's locator2longlat and qrb (bench/hamlib_pairs.cc).
// Prints the median times and the ratio of the medians.
//
// Usage: ratio_probe QTHCALC [--records N] [--pairs N] [--runs K] [--hamlib PEER]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs argv in dir with stdin from `in` (or /dev/null) and stdout and stderr
// to /dev/null; returns the seconds to its end.
double run(const std::vector<std::string>& argv, const std::string& dir,
           const std::string& in = "/dev/null") {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  const auto t0 = Clock::now();
  if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ) != 0) {
    std::perror(args[0]);
    std::exit(1);
  }
  int status;
  waitpid(pid, &status, 0);
  const double t = since(t0);
  posix_spawn_file_actions_destroy(&fa);
  return t;
}

struct Child {
  pid_t pid = -1;
  int fd = -1;
};

Child spawn_pty(const std::string& program, const std::string& dir) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  Child c;
  c.pid = forkpty(&c.fd, nullptr, nullptr, &ws);
  if (c.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return c;
}

bool read_until(int fd, const std::string& marker, double limit_s) {
  std::string out;
  const auto t0 = Clock::now();
  while (since(t0) < limit_s) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[65536];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    out.append(buf, static_cast<std::size_t>(n));
    if (out.find(marker) != std::string::npos) return true;
    if (out.size() > (1 << 20)) out.erase(0, out.size() - 4096);
  }
  return false;
}

// A full-screen search: the keys up to the one that starts the scan, then
// the time from that key to the end-of-file message.
double screen_search(const std::string& prog, const std::string& dir, bool radius) {
  Child c = spawn_pty(prog, dir);
  read_until(c.fd, "JN59NM", 5);
  usleep(100 * 1000);
  if (radius) {
    if (write(c.fd, "\x1bOS", 3) < 0) std::exit(1);  // F4
    read_until(c.fd, "UMKREIS von", 5);
  } else {
    if (write(c.fd, "\x1bOP", 3) < 0) std::exit(1);  // F1
    read_until(c.fd, "2Zeich.", 5);
    if (write(c.fd, "zqxjkv", 6) < 0) std::exit(1);
    read_until(c.fd, "zqxjkv", 5);
  }
  const auto t0 = Clock::now();
  if (write(c.fd, "\r", 1) < 0) std::exit(1);
  const bool ended = read_until(c.fd, "Nach 5 sec", 600);
  const double t = since(t0);
  kill(c.pid, SIGKILL);
  waitpid(c.pid, nullptr, 0);
  close(c.fd);
  return ended ? t : NAN;
}

std::string random_locator(std::mt19937& rng) {
  return {static_cast<char>('A' + rng() % 18), static_cast<char>('A' + rng() % 18),
          static_cast<char>('0' + rng() % 10), static_cast<char>('0' + rng() % 10),
          static_cast<char>('A' + rng() % 24), static_cast<char>('A' + rng() % 24)};
}

// Records with random locators, none within 400 km of JO61QM.
void write_list(const fs::path& path, long records) {
  std::ofstream f(path, std::ios::binary);
  f << "Loc    QTH                          Call      Kanal  Art Mod Verant Dis S TX:\r\n";
  std::mt19937 rng(7);
  const double r = M_PI / 180, own_lon = 13.375, own_lat = 51.52;
  std::string block;
  for (long i = 0; i < records;) {
    const std::string loc = random_locator(rng);
    const double lon = -180 + 20 * (loc[0] - 'A') + 2 * (loc[2] - '0') + 1;
    const double lat = -90 + 10 * (loc[1] - 'A') + (loc[3] - '0') + 0.5;
    const double c = std::sin(own_lat * r) * std::sin(lat * r) +
                     std::cos(own_lat * r) * std::cos(lat * r) * std::cos((own_lon - lon) * r);
    if (std::acos(std::min(1.0, c)) * 6371 < 400) continue;
    std::string rec = loc + " Musterstadt " + std::to_string(i);
    rec.resize(46, ' ');
    rec += "RV48   RPT FM  QX0AA  S01 A";
    rec.resize(73, ' ');
    block += rec + "\r\n";
    ++i;
    if (block.size() > (1 << 20)) {
      f << block;
      block.clear();
    }
  }
  f << block;
}

void report(const char* what, const std::vector<double>& a, const char* peer,
            const std::vector<double>& b, bool peer_over_ours) {
  const double ma = median(a), mb = median(b);
  std::printf("%-44s %8.3f s  %-16s %8.3f s  ratio %.2f%s\n", what, ma, peer, mb,
              peer_over_ours ? mb / ma : ma / mb, peer_over_ours ? " (peer / ours)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s QTHCALC [--records N] [--pairs N] [--runs K] [--hamlib PEER]\n",
                 argv[0]);
    return 2;
  }
  long records = 10000000, pairs = 1000000;
  int runs = 5;
  std::string hamlib;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--records") == 0) records = std::atol(argv[i + 1]);
    if (std::strcmp(argv[i], "--pairs") == 0) pairs = std::atol(argv[i + 1]);
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--hamlib") == 0) hamlib = fs::absolute(argv[i + 1]).string();
  }
  const fs::path dir = fs::temp_directory_path() / ("qthcalc-ratio-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string prog = (dir / "qthcalc").string();
  fs::copy_file(fs::absolute(argv[1]), prog);
  // The processors this process may use (fewer under taskset).
  cpu_set_t cpus;
  const int usable = sched_getaffinity(0, sizeof cpus, &cpus) == 0
                         ? CPU_COUNT(&cpus)
                         : static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("%d processors of %ld\n", usable, sysconf(_SC_NPROCESSORS_ONLN));

  if (records > 0) {
    write_list(dir / "relais.dat", records);
    const std::string list = (dir / "relais.dat").string();
    std::printf("station list: %ld records, %.0f MB\n", records,
                static_cast<double>(fs::file_size(list)) / 1e6);
    std::vector<double> cat, near, find, radius, text;
    for (int k = 0; k <= runs; ++k) {
      const double c = run({"cat", list}, dir.string());
      const double n = run({prog, "--near", "250"}, dir.string());
      const double f = run({prog, "--find", "zqxjkv"}, dir.string());
      const double r = screen_search(prog, dir.string(), true);
      const double t = screen_search(prog, dir.string(), false);
      if (k == 0) continue;  // the warm-up
      cat.push_back(c);
      near.push_back(n);
      find.push_back(f);
      radius.push_back(r);
      text.push_back(t);
    }
    report("qthcalc --near 250", near, "cat", cat, false);
    report("qthcalc --find zqxjkv", find, "cat", cat, false);
    report("full screen radius search, key to end", radius, "cat", cat, false);
    report("full screen text search, key to end", text, "cat", cat, false);
  }
  if (pairs > 0 && !hamlib.empty()) {
    const std::string input = (dir / "pairs.txt").string();
    {
      std::ofstream f(input);
      std::mt19937 rng(11);
      for (long i = 0; i < pairs; ++i)
        f << random_locator(rng) << ' ' << random_locator(rng) << '\n';
    }
    std::vector<double> ours, peer;
    for (int k = 0; k <= runs; ++k) {
      const double a = run({prog, "--pairs", "--format", "csv"}, dir.string(), input);
      const double b = run({hamlib}, dir.string(), input);
      if (k == 0) continue;
      ours.push_back(a);
      peer.push_back(b);
    }
    char what[64];
    std::snprintf(what, sizeof what, "qthcalc --pairs --format csv, %ld pairs", pairs);
    report(what, ours, "Hamlib loop", peer, true);
  }
  fs::remove_all(dir);
  return 0;
}
