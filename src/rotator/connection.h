// A TCP connection to a rotctld server that never blocks: the name lookup,
// the connection and every read and write are steps the caller takes when
// poll() reports the descriptor ready, so that a program with a screen can
// go on serving its keys meanwhile.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qth::rotator {

// Where the server listens.
struct Address {
  std::string host;  // a name, an IPv4 address or an IPv6 address without brackets
  std::string port;  // a number
  // "host:port", an IPv6 address in brackets.
  std::string text() const;
};

// rotctld's own default.
inline constexpr const char* kDefaultAddress = "localhost:4533";

// "HOST:PORT", "[IPV6]:PORT" or "HOST" alone (port 4533). Nothing for
// anything else, with the reason in German in `error`.
std::optional<Address> parse_address(std::string_view text, std::string& error);

class Connection {
 public:
  enum class State {
    kIdle,        // not opened
    kLookingUp,   // the host name is being looked up (in a thread of its own)
    kConnecting,  // a connection to one of its addresses is under way
    kOpen,
    kClosed,  // the server ended the connection
    kFailed,  // no connection, or a read or write failed: see error_text()
  };

  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Starts the lookup and the connection; never waits. A numeric address
  // needs no lookup.
  void open(const Address& address);
  State state() const { return state_; }

  // What the caller polls for before the next step(): a descriptor (-1:
  // none) and its events.
  int fd() const;
  short events() const;

  // Moves the lookup and the connection on, writes what is queued as far
  // as the socket takes it, and appends what has arrived to `received`;
  // never waits.
  void step(std::string& received);
  // Queues text for the server; step() sends it.
  void send(std::string_view text) { out_ += text; }

  // Why the connection failed, in German.
  const std::string& error_text() const { return error_; }

 private:
  struct Lookup;
  void fail(std::string text);
  void connect_next();  // to the next address of the lookup's list
  void finish_connect();
  void transfer(std::string& received);

  State state_ = State::kIdle;
  std::shared_ptr<Lookup> lookup_;
  const void* next_address_ = nullptr;  // the lookup's addrinfo still to try
  int fd_ = -1;
  int last_errno_ = 0;
  std::string out_;
  std::string error_;
};

}  // namespace qth::rotator
