/*
 * Parses a server address and drives one TCP connection through its states without blocking.
 * open() settles a numeric address at once or hands a name to a detached thread; either way the
 * address list goes to connect_next(), which tries its entries in turn until one connects or is
 * under way. step() carries on from whatever state_ says, and fd() and events() name what to poll
 * for in that state. Queued text waits in out_ until transfer() can write it, and fail() drops the
 * socket and keeps the reason.
 */
#include "rotator/connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "core/printable.h"
#include "core/sys_retry.h"

namespace qth::rotator {

std::string Address::text() const {
  // A host with a colon gets brackets, so that the port's colon stays distinct: "::1" and "4533"
  // give "[::1]:4533".
  return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + port;
}

std::optional<Address> parse_address(std::string_view text, std::string& error) {
  const std::string shown = "Rotor-Adresse \"" + escape_controls(text) + "\"";
  Address a;
  std::string_view host = text, port = "4533";
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) {
      error = shown + ": die eckige Klammer wird nicht geschlossen";
      return std::nullopt;
    }
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') {
        error = shown + ": nach \"]\" gehört \":PORT\"";
        return std::nullopt;
      }
      port = rest.substr(1);
    }
    in6_addr v6{};
    // inet_pton() knows no zones, so of "fe80::1%eth0" only "fe80::1" is tested, while the host
    // keeps its zone for the connection.
    const std::string address(host.substr(0, host.find('%')));  // without its zone
    if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) {
      error = shown + ": in eckigen Klammern steht keine IPv6-Adresse";
      return std::nullopt;
    }
  } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    // More than one colon is a bare IPv6 address, which keeps the default port, or an error: "::1"
    // gives the host "::1" and port 4533.
    if (text.find(':') != colon) {
      in6_addr v6{};
      if (inet_pton(AF_INET6, std::string(text).c_str(), &v6) != 1) {
        error = shown + ": eine IPv6-Adresse mit Port steht in eckigen Klammern ([::1]:4533)";
        return std::nullopt;
      }
    } else {
      host = text.substr(0, colon);
      port = text.substr(colon + 1);
    }
  }
  if (host.empty()) {
    error = shown + ": der Rechner fehlt (RECHNER:PORT, etwa localhost:4533)";
    return std::nullopt;
  }
  for (char c : host) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '.' && c != '-' && c != '_' && c != ':' && c != '%') {
      error = shown + ": kein Rechnername";
      return std::nullopt;
    }
  }
  unsigned long number = 0;
  bool digits = !port.empty() && port.size() <= 5;
  for (char c : port) {
    digits = digits && c >= '0' && c <= '9';
    number = number * 10 + static_cast<unsigned long>(c - '0');
  }
  if (!digits || number < 1 || number > 65535) {
    error = shown + ": der Port muss eine Zahl von 1 bis 65535 sein";
    return std::nullopt;
  }
  a.host = host;
  a.port = std::to_string(number);
  return a;
}

// The name lookup: getaddrinfo() may wait for the resolver for a long
// time, so it runs in a thread of its own, which says it is done through a
// pipe the caller polls. The thread holds its own reference: a connection
// given up meanwhile leaves it to end on its own.
struct Connection::Lookup {
  int pipe[2] = {-1, -1};
  // status and list are plain fields written by the thread; they may be read only after done is
  // seen true.
  std::atomic<bool> done{false};
  int status = 0;  // getaddrinfo()'s result
  addrinfo* list = nullptr;

  // Runs when the last reference goes, be it the connection's or the thread's, so the thread never
  // writes to a closed pipe or a freed struct.
  ~Lookup() {
    if (list != nullptr) freeaddrinfo(list);
    for (int fd : pipe)
      if (fd >= 0) ::close(fd);
  }
};

namespace {

addrinfo hints(int flags) {
  addrinfo h{};
  h.ai_family = AF_UNSPEC;
  h.ai_socktype = SOCK_STREAM;
  h.ai_flags = flags | AI_NUMERICSERV;
  return h;
}

// The system's reasons that come up when connecting, in German; strerror()
// for the rest.
std::string errno_text(int e) {
  switch (e) {
    case ECONNREFUSED: return "Verbindung abgelehnt";
    case ETIMEDOUT: return "Zeitüberschreitung";
    case EHOSTUNREACH: return "Rechner nicht erreichbar";
    case ENETUNREACH: return "Netz nicht erreichbar";
    case ECONNRESET: return "Verbindung zurückgesetzt";
    case EPIPE: return "Verbindung unterbrochen";
    case EADDRNOTAVAIL: return "Adresse nicht verfügbar";
    default: return std::strerror(e);
  }
}

std::string lookup_text(int status) {
  switch (status) {
    case EAI_NONAME: return "Rechner unbekannt";
    case EAI_AGAIN: return "Namensauflösung zur Zeit nicht möglich";
    case EAI_FAIL: return "Namensauflösung fehlgeschlagen";
    default: return gai_strerror(status);
  }
}

}  // namespace

Connection::Connection() = default;

Connection::~Connection() {
  if (fd_ >= 0) ::close(fd_);
}

void Connection::fail(std::string text) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  state_ = State::kFailed;
  error_ = std::move(text);
}

void Connection::open(const Address& address) {
  lookup_ = std::make_shared<Lookup>();
  // A numeric address is known at once.
  const addrinfo numeric = hints(AI_NUMERICHOST);
  // With AI_NUMERICHOST a name makes getaddrinfo() fail instead of asking the resolver, so this
  // call does not wait for one.
  if (getaddrinfo(address.host.c_str(), address.port.c_str(), &numeric, &lookup_->list) == 0) {
    lookup_->done = true;
    next_address_ = lookup_->list;
    connect_next();
    return;
  }
  // After a failure nothing may reach freeaddrinfo() in ~Lookup().
  lookup_->list = nullptr;
  if (pipe2(lookup_->pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    fail("Namensauflösung nicht möglich: " + errno_text(errno));
    return;
  }
  state_ = State::kLookingUp;
  try {
    // The captures are copies, because the caller's address may be gone before the thread ends.
    std::thread([lookup = lookup_, host = address.host, port = address.port] {
      const addrinfo h = hints(0);
      addrinfo* list = nullptr;
      lookup->status = getaddrinfo(host.c_str(), port.c_str(), &h, &list);
      lookup->list = list;
      lookup->done.store(true, std::memory_order_release);
      // The byte only makes the pipe readable and so wakes the caller's poll(); step() goes by
      // done, and nothing reads the byte.
      const char b = 1;
      [[maybe_unused]] const ssize_t n = ::write(lookup->pipe[1], &b, 1);
    }).detach();
  } catch (const std::system_error&) {
    fail("Namensauflösung nicht möglich: kein Thread");
  }
}

void Connection::connect_next() {
  while (next_address_ != nullptr) {
    const auto* ai = static_cast<const addrinfo*>(next_address_);
    // Moved on before the attempt, so that a failure here or later in finish_connect() goes on
    // with the following entry.
    next_address_ = ai->ai_next;
    fd_ = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd_ < 0) {
      last_errno_ = errno;
      continue;
    }
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(fd_, ai->ai_addr, ai->ai_addrlen) == 0) {
      state_ = State::kOpen;
      return;
    }
    // An interrupted connect() goes on in the background like one in progress, so finish_connect()
    // settles both.
    if (errno == EINPROGRESS || errno == EINTR) {
      state_ = State::kConnecting;
      return;
    }
    // Saved before close(), which may change errno.
    last_errno_ = errno;
    ::close(fd_);
    fd_ = -1;
  }
  fail(errno_text(last_errno_ != 0 ? last_errno_ : EADDRNOTAVAIL));
}

void Connection::finish_connect() {
  pollfd p{fd_, POLLOUT, 0};
  // Writable means that the attempt has ended, well or badly; SO_ERROR below tells which.
  if (retry_eintr([&] { return ::poll(&p, 1, 0); }) <= 0) return;  // still under way
  int err = 0;
  socklen_t len = sizeof err;
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
  if (err == 0) {
    state_ = State::kOpen;
    return;
  }
  last_errno_ = err;
  ::close(fd_);
  fd_ = -1;
  connect_next();
}

int Connection::fd() const {
  switch (state_) {
    case State::kLookingUp: return lookup_->pipe[0];
    case State::kConnecting:
    case State::kOpen: return fd_;
    default: return -1;
  }
}

short Connection::events() const {
  switch (state_) {
    case State::kLookingUp: return POLLIN;
    case State::kConnecting: return POLLOUT;
    // POLLOUT only while text is queued: an idle socket is nearly always writable, and the
    // caller's poll() would return at once, again and again.
    case State::kOpen: return static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT));
    default: return 0;
  }
}

void Connection::transfer(std::string& received) {
  while (!out_.empty()) {
    // MSG_NOSIGNAL makes a broken connection an EPIPE error instead of a SIGPIPE, which could end
    // the program.
    const ssize_t n =
        retry_eintr([&] { return ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL); });
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      fail(errno_text(errno));
      return;
    }
    out_.erase(0, static_cast<std::size_t>(n));
  }
  // Read what is there, but no more than a few blocks at a time: a server
  // that floods the connection gets its answer judged between them.
  char buf[4096];
  // Four blocks are at most 16384 bytes; what is left keeps the socket readable, so the next
  // poll() returns at once.
  for (int i = 0; i < 4; ++i) {
    const ssize_t n = retry_eintr([&] { return ::recv(fd_, buf, sizeof buf, 0); });
    if (n > 0) {
      received.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    // Bytes appended earlier in this call stay in received, so the caller can still use an answer
    // that came just before the end.
    if (n == 0) {
      ::close(fd_);
      fd_ = -1;
      state_ = State::kClosed;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
      fail(errno_text(errno));
    }
    return;
  }
}

void Connection::step(std::string& received) {
  if (state_ == State::kLookingUp) {
    if (!lookup_->done.load(std::memory_order_acquire)) return;
    if (lookup_->status != 0) {
      fail(lookup_text(lookup_->status));
      return;
    }
    next_address_ = lookup_->list;
    // This may leave the state at kConnecting or kOpen, and the tests below then carry on within
    // the same step.
    connect_next();
  }
  if (state_ == State::kConnecting) finish_connect();
  if (state_ == State::kOpen) transfer(received);
}

}  // namespace qth::rotator
