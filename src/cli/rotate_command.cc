// qthcalc --rotate: the rotator turned through rotctld to the own beam
// heading of a pair (the heading the full screen shows), and the target
// and the position it reached printed.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "cli/commands.h"
#include "cli/pair_row.h"
#include "core/cp437.h"
#include "core/great_circle.h"
#include "core/pair_rule.h"
#include "rotator/turn.h"

namespace qth::cli {

namespace {

// The signals that end the program, caught while a turn is under way: the
// handler only writes into a pipe that the turn's wait watches, so that the
// command can end cleanly and say how far it came. The previous handling
// comes back afterwards.
int g_stop_pipe[2] = {-1, -1};

extern "C" void on_rotate_stop(int) {
  // The handler can run between a failing call and the code that reads its errno, so the value is
  // put back after write(), which may change it.
  const int saved = errno;
  const char b = 1;
  // The result is dropped on purpose: the pipe does not block, and if it is full, bytes are
  // already waiting to wake the watcher.
  [[maybe_unused]] const ssize_t n = ::write(g_stop_pipe[1], &b, 1);
  errno = saved;
}

// Lives only as long as the turn runs. Both pipe ends at -1 mean that no handler is installed, and
// the constructor and destructor rely on that.
class StopSignals {
 public:
  StopSignals() {
    // The pipe comes before the handlers, so that a signal arriving at once has somewhere to
    // write. If it cannot be made, the signals keep their previous handling and fd() gives -1.
    if (pipe2(g_stop_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction sa {};
    sa.sa_handler = on_rotate_stop;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &sa, &old_[i]);
  }
  ~StopSignals() {
    if (g_stop_pipe[0] < 0) return;
    // The previous handlers return before the pipe is closed; the other way round, a late signal
    // would write to a closed or reused descriptor.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &old_[i], nullptr);
    for (int& fd : g_stop_pipe) {
      ::close(fd);
      fd = -1;
    }
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  int fd() const { return g_stop_pipe[0]; }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  // The previous handling of each signal, at the same index as in kSignals.
  struct sigaction old_[std::size(kSignals)]{};
};

std::string utf8_figure(double degrees, int d) { return cp437_to_utf8(degrees_figure(degrees, d)); }

// An interruption outranks a failure. Without waiting, success only means that the command was
// accepted, not that the position was reached.
const char* status_of(const rotator::Turn& t, bool stopped, bool wait) {
  if (stopped) return "interrupted";
  if (t.stage() == rotator::Stage::kFailed) return "failed";
  return wait ? "reached" : "acknowledged";
}

}  // namespace

// Settles the address, the pair and the heading before the turn starts, so that bad input ends the
// command without moving anything. Returns 0 on success, 1 for a pair without a heading, a failed
// or an interrupted turn, 2 for a faulty address in the environment, and otherwise the status
// operand_pair() sets.
int rotate(Context& ctx) {
  const Options& o = ctx.options;
  // The option wins over the environment variable, and that over the built-in default.
  std::optional<rotator::Address> address = o.rotator;
  if (!address) {
    const char* env = std::getenv("QTHCALC_ROTATOR");
    std::string error;
    address = rotator::parse_address(env != nullptr ? env : rotator::kDefaultAddress, error);
    if (!address) {
      ctx.complain("QTHCALC_ROTATOR: " + error);
      return 2;
    }
  }
  int status = 0;
  const auto positions = operand_pair(ctx, status);
  if (!positions) return status;
  Memo memo;
  const Pair p =
      compute_pair(positions->first, positions->second, ctx.circumference(), false, false, memo);
  // Any note on the pair ends the command here, since the heading is then not to be used for a
  // turn.
  if (p.result.note != PairNote::kNone) {
    ctx.complain(std::string(note_text(p.result.note)) + " Keine Beam-Richtung für den Rotor.");
    return 1;
  }
  const int d = ctx.decimals();
  const double heading = rotator::shown_heading(p.result.headings.own, d, o.long_path);

  rotator::Timeouts timeouts;
  // Seconds to whole milliseconds, rounded by adding a half before the cast cuts off: 0.0016 s
  // gives 1.6 + 0.5 = 2.1, so 2 ms.
  if (o.timeout)
    timeouts.movement = std::chrono::milliseconds(static_cast<long long>(*o.timeout * 1000 + 0.5));
  const bool wait = !o.no_wait;
  rotator::Turn turn(*address, heading, wait, timeouts, rotator::Clock::now());
  bool stopped = false;
  {
    // The inner block restores the signal handling before anything is printed, so a signal during
    // the output acts as it did before the turn.
    StopSignals signals;
    stopped = !rotator::run(turn, signals.fd());
  }

  const auto& target = turn.target();
  const auto& position = turn.position();
  if (o.format == Format::kText) {
    std::string out;
    if (o.long_path)
      out += "  Long-Path-RICHTUNG: " + utf8_figure(heading, d) + "\n";
    else
      out +=
          std::string(kPairTexts.own_heading) + " " + utf8_figure(p.result.headings.own, d) + "\n";
    if (target) out += "          ROTOR-ZIEL: " + utf8_figure(*target, d) + "\n";
    if (position && target) out += "      ROTOR-STELLUNG: " + utf8_figure(position->az, d) + "\n";
    ctx.print(out);
  } else {
    // The calls below must fill these nine columns in this order; a value that is not there still
    // takes its place through none().
    RowWriter w(o.format, {"from", "to", "path", "heading_deg", "target_deg", "azimuth_deg",
                           "elevation_deg", "status", "error"});
    std::string row;
    w.begin(row);
    w.text(name_of(p.from));
    w.text(name_of(p.to));
    w.text(o.long_path ? "long" : "short");
    // The beam heading at its full precision; the target as sent.
    w.number(o.long_path ? std::fmod(static_cast<double>(p.result.headings.own) + 180, 360)
                         : static_cast<double>(p.result.headings.own));
    if (target)
      w.number(*target);
    else
      w.none();
    if (position && target) {
      w.number(position->az);
      w.number(position->el);
    } else {
      w.none();
      w.none();
    }
    w.text(status_of(turn, stopped, wait));
    if (turn.stage() == rotator::Stage::kFailed)
      w.text(turn.failure_text());
    else
      w.none();
    w.end();
    TableOut table(ctx.io.out, w);
    table.put(row);
    table.finish();
  }

  // Checked before the failure, as in status_of(). The message depends on how far the turn came;
  // the later stages read the target, so Turn must have set it by then.
  if (stopped) {
    const rotator::Stage s = turn.stage();
    std::string what = ", bevor der Rotor eine Position bekam";
    if (s == rotator::Stage::kSetting)
      what =
          "; ob der Rotor die Position " + rotator::degrees_text(*target) + " annimmt, ist offen";
    else if (s == rotator::Stage::kMoving || s == rotator::Stage::kFinal)
      what = "; der Rotor dreht weiter nach " + rotator::degrees_text(*target);
    ctx.complain("abgebrochen" + what);
    return 1;
  }
  if (turn.stage() == rotator::Stage::kFailed) {
    ctx.complain(turn.failure_text());
    return 1;
  }
  return 0;
}

}  // namespace qth::cli
