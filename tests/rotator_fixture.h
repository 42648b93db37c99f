// Servers for the rotator tests: Hamlib's own rotctld with its dummy
// rotator, started on a free loopback port and stopped again, and a small
// fake server that answers each command line by a script, for the faults
// a real one does not show on demand.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qth::testing {

// A port on 127.0.0.1 that nothing listens on right now.
inline int free_port() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

inline bool accepts_connections(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

// `rotctld -m 1` (the dummy rotator, which turns 6 degrees a second) on a
// free loopback port, with extra arguments such as
// "-C", "min_az=-180,max_az=180"; stopped when the object goes.
class Rotctld {
 public:
  explicit Rotctld(std::vector<std::string> extra = {}) : port_(free_port()) {
    std::vector<std::string> args = {
        "rotctld", "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port_)};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "rotctld", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (pid_ > 0 && !accepts_connections(port_) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~Rotctld() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  // False where rotctld (Debian: libhamlib-utils) could not be started.
  bool running() const { return pid_ > 0 && accepts_connections(port_); }
  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int port_;
  pid_t pid_ = -1;
};

// Asks a rotctld on the loopback port where the rotator stands, as a user
// would with "p"; NAN if it does not tell within a second.
inline double rotctld_azimuth(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string got;
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::send(s, "p\n", 2, MSG_NOSIGNAL) == 2) {
    pollfd p{s, POLLIN, 0};
    char buf[256];
    ssize_t n;
    while (std::count(got.begin(), got.end(), '\n') < 2 && ::poll(&p, 1, 1000) > 0 &&
           (n = ::recv(s, buf, sizeof buf, 0)) > 0)
      got.append(buf, static_cast<std::size_t>(n));
  }
  ::close(s);
  char* end = nullptr;
  const double az = std::strtod(got.c_str(), &end);
  return end != got.c_str() && *end == '\n' ? az : NAN;
}

// What the fake server does with one command line.
struct Reply {
  std::string text;    // sent back as it stands (may be empty: silence)
  int delay_ms = 0;    // before the text is sent
  bool close = false;  // then the connection is closed
  bool flood = false;  // then the text is sent again and again
};

// A server on a free loopback port that reads command lines and answers
// each through the script; it notes every line it got, and whether a
// command came while the last one was not answered yet.
class FakeRotctld {
 public:
  using Script = std::function<Reply(const std::string& line)>;
  // For "\dump_state": a Hamlib 4 answer with this range.
  static std::string state(double min_az, double max_az) {
    return "1\n1\nmin_az=" + std::to_string(min_az) + "\nmax_az=" + std::to_string(max_az) +
           "\nmin_el=0.000000\nmax_el=90.000000\nsouth_zero=0\nrot_type=AzEl\ndone\n";
  }

  explicit FakeRotctld(Script script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 4);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    if (::pipe(stop_) != 0) stop_[0] = stop_[1] = -1;
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeRotctld() {
    [[maybe_unused]] const ssize_t n = ::write(stop_[1], "x", 1);
    thread_.join();
    ::close(listener_);
    ::close(stop_[0]);
    ::close(stop_[1]);
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  bool overlapped() const { return overlapped_; }

 private:
  // Waits for fd or the stop pipe; false on stop.
  bool wait_for(int fd, int ms = -1) {
    pollfd p[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(p, 2, ms) < 0) return false;
    return !(p[1].revents & POLLIN);
  }
  void serve() {
    while (wait_for(listener_)) {
      const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      talk(c);
      ::close(c);
    }
  }
  void talk(int c) {
    std::string buf;
    for (;;) {
      std::size_t end;
      while ((end = buf.find('\n')) == std::string::npos) {
        if (!wait_for(c)) return;
        char in[512];
        const ssize_t n = ::recv(c, in, sizeof in, 0);
        if (n <= 0) return;
        buf.append(in, static_cast<std::size_t>(n));
      }
      const std::string line = buf.substr(0, end);
      buf.erase(0, end + 1);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
      }
      const Reply r = script_(line);
      if (r.delay_ms > 0) {
        wait_for(c, r.delay_ms);
        char peek;
        if (!buf.empty() || ::recv(c, &peek, 1, MSG_PEEK | MSG_DONTWAIT) > 0) overlapped_ = true;
      }
      do {
        if (!r.text.empty() && ::send(c, r.text.data(), r.text.size(), MSG_NOSIGNAL) < 0) return;
        if (r.flood) {
          pollfd p{stop_[0], POLLIN, 0};
          if (::poll(&p, 1, 0) > 0) return;
        }
      } while (r.flood);
      if (r.close) return;
    }
  }

  Script script_;
  int listener_ = -1;
  int port_ = 0;
  int stop_[2] = {-1, -1};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::atomic<bool> overlapped_{false};
};

// A script for a well-behaved server: the range, a fixed position, and
// every "P" acknowledged.
inline Reply standard_reply(const std::string& line, double min_az = -180, double max_az = 450) {
  if (line == "\\dump_state") return {FakeRotctld::state(min_az, max_az)};
  if (line == "p") return {"0.00\n0.00\n"};
  if (line.starts_with("P ")) return {"RPRT 0\n"};
  return {"RPRT -1\n"};
}

}  // namespace qth::testing
