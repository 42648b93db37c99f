// --pairs: the figures of every pair of positions on standard input, one a
// line, worked out by several threads and written in line order.
#include <sched.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <istream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/fd_stream.h"
#include "cli/pair_row.h"
#include "core/cp437.h"
#include "core/great_circle.h"
#include "core/pair_rule.h"
#include "core/position.h"
#include "core/printable.h"
#include "core/utf8.h"

namespace qth::cli {

namespace {

std::string utf8(const std::string& cp437_text) { return cp437_to_utf8(cp437_text); }

std::string figures_line(const Pair& p, float U, int d, const std::string& charset);

// One line of --pairs in text: the positions and the figures in columns,
// then the contest points and the rest of the input line.
std::string pair_line(const Pair& p, float U, int d, const std::string& rest,
                      const std::string& charset) {
  std::string out = figures_line(p, U, d, charset);
  if (p.points)
    out += p.points->points ? "  QSO-Punkte: " + std::to_string(*p.points->points)
                            : "  " + p.points->note;
  if (!rest.empty()) out += "  " + rest;
  return out + "\n";
}

std::string figures_line(const Pair& p, float U, int d, const std::string& charset) {
  const PairResult& r = p.result;
  char buf[160];
  std::string out = padded(name_of(p.from), 10, charset) + " " + padded(name_of(p.to), 10, charset);
  if (r.note != PairNote::kNone) return out + "  " + std::string(note_text(r.note));
  std::snprintf(buf, sizeof buf, " %10.*f sm", d,
                static_cast<double>(r.circle.Ent / static_cast<long double>(kKmPerSeaMile)));
  out += utf8(km_figure(r.circle.Ent, d)) + buf + utf8(degrees_figure(r.headings.own, d)) +
         utf8(degrees_figure(r.headings.foreign, d));
  if (has_long_path(r))
    out += "  " + std::string(kPairTexts.long_path) + utf8(km_figure(long_path_km(r, U), d));
  if (p.wgs84)
    out += "  WGS84:" + utf8(km_figure(p.wgs84->distance_km, d)) +
           utf8(degrees_figure(p.wgs84->heading_own_deg, d)) +
           utf8(degrees_figure(p.wgs84->heading_foreign_deg, d));
  return out;
}

// The longest line --pairs reads, and how much of a faulty one its message
// shows (in characters).
constexpr std::size_t kMaxLine = 4096;
constexpr std::size_t kShownChars = 80;

// Fields are parted by blanks, commas and semicolons. A position is one
// field (a locator) or two (latitude and longitude: "51.5,13.4",
// "51.5, 13.4", "51.5;13.4", "N51.5 E13.4"). The rest starts after the
// second position, its blanks and one comma or semicolon. The positions
// at the start of one --pairs line into from and to, and the rest of the
// line after them into rest, as it stands (a call sign, a QSO number ...);
// false when the line does not start with two positions.
bool line_pair(std::string_view line, NamedPosition& from, NamedPosition& to,
               std::string_view& rest) {
  const auto separator = [](char c) { return c == ',' || c == ';' || is_space(c); };
  std::size_t at = 0;  // where the next field is looked for
  const auto field = [&]() -> std::string_view {
    while (at < line.size() && separator(line[at])) ++at;
    const std::size_t begin = at;
    while (at < line.size() && !separator(line[at])) ++at;
    return line.substr(begin, at - begin);
  };
  const auto position = [&](NamedPosition& into) {
    const std::string_view first = field();
    if (first.empty()) return false;
    if (parse_capital_locator(first, into)) return true;
    std::optional<NamedPosition> p = parse_position(first);
    if (!p || p->locator.empty()) {
      const std::string_view second = field();
      if (second.empty()) return false;
      p = parse_position(std::string(first) + "," + std::string(second));
      if (!p) return false;
    }
    into = std::move(*p);
    return true;
  };
  if (!position(from) || !position(to)) return false;
  while (at < line.size() && is_space(line[at])) ++at;
  if (at < line.size() && (line[at] == ',' || line[at] == ';')) ++at;
  while (at < line.size() && is_space(line[at])) ++at;
  rest = line.substr(at);
  while (!rest.empty() && is_space(rest.back())) rest.remove_suffix(1);
  return true;
}

// A faulty line as its message shows it: at most kShownChars characters
// (of a single-byte character set, bytes), "…" where it was cut.
std::string excerpt(std::string_view line, const std::string& charset) {
  std::size_t end = 0;
  const bool utf8_text = is_utf8(charset) || is_ascii(charset);
  for (std::size_t n = 0; end < line.size() && n < kShownChars; ++n) {
    if (utf8_text)
      utf8::next(line, end);
    else
      ++end;
  }
  return "\"" + shown(line.substr(0, end), charset) + (end < line.size() ? "…\"" : "\"");
}

// The lines of a stream, read in pieces of what it has at hand (a pipe is
// not waited on beyond its first byte) and split where they end, without
// their line ends. Of a line longer than kMaxLine bytes the first kMaxLine
// are kept and too_long is set; the rest is passed over, so that memory
// stays bounded whatever the input. A read error ends the lines as the end
// of the input would; the stream tells it.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}

  // The next line appended to block (without its line end): false at the
  // end of the input.
  bool next(std::string& block, bool& too_long) {
    too_long = false;
    const std::size_t first = block.size();
    bool any = false;
    for (;;) {
      if (pos_ == end_ && !fill()) break;
      any = true;
      const char* start = buf_.data() + pos_;
      const std::size_t left = end_ - pos_;
      const void* lf = std::memchr(start, '\n', left);
      const std::size_t n =
          lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : left;
      // One byte beyond the longest tells a line that is too long.
      const std::size_t size = block.size() - first;
      const std::size_t room = kMaxLine + 1 - std::min(size, kMaxLine + 1);
      block.append(start, std::min(n, room));
      pos_ += n;
      if (lf != nullptr) {
        ++pos_;
        break;
      }
    }
    if (!any) return false;
    if (block.size() - first > kMaxLine) {
      too_long = true;
      block.resize(first + kMaxLine);
    }
    if (block.size() > first && block.back() == '\r') block.pop_back();
    return true;
  }

 private:
  bool fill() {
    pos_ = end_ = 0;
    if (in_.peek() == std::char_traits<char>::eof()) return false;
    const std::streamsize ready = in_.rdbuf()->in_avail();
    in_.read(buf_.data(), std::clamp<std::streamsize>(ready, 1, kPiece));
    end_ = static_cast<std::size_t>(in_.gcount());
    return end_ > 0;
  }

  static constexpr std::streamsize kPiece = 1 << 16;
  std::istream& in_;
  std::vector<char> buf_ = std::vector<char>(kPiece);
  std::size_t pos_ = 0, end_ = 0;
};

// The processors this process may run on (fewer than the machine has
// under taskset or in a container).
unsigned usable_processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

// Lines of the input, their bytes one after the other in one block: where
// each begins and how long it is, and whether it was longer than kMaxLine
// (and cut there).
struct InputLines {
  struct Line {
    std::size_t begin, size;
    bool too_long;
  };
  std::string text;
  std::vector<Line> lines;

  std::size_t size() const { return lines.size(); }
  bool empty() const { return lines.empty(); }
  std::string_view line(std::size_t i) const {
    return {text.data() + lines[i].begin, lines[i].size};
  }
  void clear() {
    text.clear();
    lines.clear();
  }
  void swap(InputLines& other) {
    text.swap(other.text);
    lines.swap(other.lines);
  }
};

// The keys of a --pairs row: the number of the input line, the pair's, and
// the rest of the line.
std::vector<std::string> pairs_keys(const Options& o) {
  std::vector<std::string> keys = {"line"};
  for (std::string& k : pair_keys(o.wgs84, o.points)) keys.push_back(std::move(k));
  keys.push_back("rest");
  return keys;
}

// How many lines ahead a worker asks for the lines it will take, and the
// processor's instruction that asks for one (the compiler's builtin can be
// left out).
constexpr std::size_t kAhead = 8;
void fetch(const void* p) {
#if defined(__x86_64__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

// What a worker wrote and said of its part of a batch. Each share has a
// cache line of its own: the workers write beside each other.
struct alignas(64) Share {
  std::string out;
  std::vector<std::string> complaints;
  bool used = false;  // holds a part that is still to be put out
};

// One worker's share of a batch of --pairs lines: its memo and writer stay
// from batch to batch; what it writes and says is taken in line order.
struct Worker {
  Worker(const Options& o, float U, int decimals, std::string charset)
      : options(o),
        U(U),
        decimals(decimals),
        charset(std::move(charset)),
        writer(o.format, pairs_keys(o)) {}

  // Lines [begin, end) of the batch, numbered from first_number.
  void work(const InputLines& lines, std::size_t begin, std::size_t end, std::size_t first_number,
            Share& into) {
    if (!memo) memo.emplace();
    into.out.clear();
    into.complaints.clear();
    for (std::size_t i = begin; i < end; ++i) {
      // The lines were written on the reading thread's processor: asked
      // for a few lines ahead, they come while this one is worked out.
      if (i + kAhead < end) {
        fetch(&lines.lines[i + kAhead]);
        fetch(lines.text.data() + lines.lines[i + kAhead].begin);
      }
      const std::string_view line = lines.line(i);
      if (lines.lines[i].too_long) {
        into.complaints.push_back("Zeile " + std::to_string(first_number + i) + ": länger als " +
                                  std::to_string(kMaxLine) + " Bytes: " + excerpt(line, charset));
        continue;
      }
      // Blank lines and comments.
      const std::size_t start = line.find_first_not_of(" \t");
      if (start == std::string_view::npos || line[start] == '#') continue;
      Held& h = held[waiting];
      if (!line_pair(line, h.pair.from, h.pair.to, h.rest)) {
        into.complaints.push_back("Zeile " + std::to_string(first_number + i) +
                                  ": kein Paar von Positionen: " + excerpt(line, charset));
        continue;
      }
      h.number = first_number + i;
      // Several pairs are worked out one right after the other, so that the
      // processor takes up the next while one's figures are still on their
      // way and each loop's code stays warm; then their rows are written.
      if (++waiting == kHeld) put_held(into);
    }
    put_held(into);
  }

  // A line's pair that waits to be worked out and written, and how many
  // are worked out together.
  static constexpr int kHeld = 16;
  struct Held {
    Pair pair;  // kept so that its strings keep their room
    std::string_view rest;
    std::size_t number = 0;
  };

  void put_held(Share& into) {
    for (int k = 0; k < waiting; ++k)
      compute_pair(held[k].pair, U, options.wgs84, options.points, *memo);
    for (int k = 0; k < waiting; ++k) put_row(held[k], into);
    waiting = 0;
  }

  void put_row(const Held& h, Share& into) {
    if (options.format == Format::kText) {
      into.out += pair_line(h.pair, U, decimals,
                            h.rest.empty() ? std::string() : utf8_of(h.rest, charset), charset);
    } else {
      char number[24];
      const auto n = std::to_chars(number, number + sizeof number, h.number);
      writer.begin(into.out);
      writer.number_text({number, static_cast<std::size_t>(n.ptr - number)});
      write_pair_fields(writer, h.pair, U, options.wgs84, options.points, *memo);
      writer.text(h.rest.empty() ? std::string() : utf8_of(h.rest, charset));
      writer.end();
    }
  }

  const Options& options;
  float U;
  int decimals;
  std::string charset;  // of the input, for the messages
  // Made by the worker's thread when it takes its first piece: the tables
  // of several workers are filled side by side, and only for those used.
  std::optional<Memo> memo;
  RowWriter writer;
  Held held[kHeld];
  int waiting = 0;  // pairs in held
};

// Threads that work out the pieces of one batch at a time, each piece on
// whichever is free, so that one that shares its processor with the
// reading and writing takes fewer. A piece is worked out with the memo and
// writer of the thread that takes it; what it writes does not depend on
// which thread that is.
class Pool {
 public:
  // work(worker, piece): one piece with that worker's memo and writer.
  using Work = std::function<void(Worker&, std::size_t)>;
  explicit Pool(std::vector<std::unique_ptr<Worker>>& workers) : workers_(workers) {}
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    start_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Begins pieces [0, pieces) of work; the last batch must be finished.
  // Threads are started as the pieces of a batch need them.
  void begin(std::size_t pieces, Work work) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      work_ = std::move(work);
      pieces_ = pieces;
      next_ = done_ = 0;
    }
    while (threads_.size() < std::min(pieces, workers_.size())) {
      Worker& w = *workers_[threads_.size()];
      threads_.emplace_back([this, &w] { serve(w); });
    }
    start_.notify_all();
  }
  // Waits until every piece that was begun is worked out.
  void finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return done_ == pieces_; });
  }

 private:
  void serve(Worker& w) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      start_.wait(lock, [this] { return quit_ || next_ < pieces_; });
      if (quit_) return;
      const std::size_t piece = next_++;
      const Work work = work_;
      lock.unlock();
      work(w, piece);
      lock.lock();
      if (++done_ == pieces_) finished_.notify_one();
    }
  }

  std::vector<std::unique_ptr<Worker>>& workers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_, finished_;
  Work work_;
  std::size_t pieces_ = 0, next_ = 0, done_ = 0;
  bool quit_ = false;
};

}  // namespace

int pairs(Context& ctx) {
  const Options& o = ctx.options;
  // Lines are read in batches of at most kBatch lines and about kBatchBytes;
  // the workers take a batch's lines in equal parts, and their output is
  // written in line order while they work out the next batch, so memory
  // stays flat (two batches and the rows of two, however long the lines)
  // and the result is the same however many there are.
  constexpr std::size_t kBatch = 1 << 14, kBatchBytes = std::size_t{1} << 21;
  const unsigned threads = std::clamp(usable_processors(), 1u, 8u);
  std::vector<std::unique_ptr<Worker>> workers;
  for (unsigned i = 0; i < threads; ++i)
    workers.push_back(
        std::make_unique<Worker>(o, ctx.circumference(), ctx.decimals(), ctx.io.charset));

  bool faulty = false;
  std::optional<TableOut> table;
  if (o.format != Format::kText) table.emplace(ctx.io.out, workers[0]->writer);
  LineReader reader(ctx.io.in);
  // The next batch is read while the workers work out this one.
  // False when the input has ended.
  const auto read_batch = [&](InputLines& lines, std::size_t first) {
    lines.clear();
    bool too_long = false;
    std::size_t bytes = 0;
    while (lines.size() < kBatch && bytes < kBatchBytes) {
      std::size_t begin = lines.text.size();
      if (!reader.next(lines.text, too_long)) return false;
      bytes += lines.text.size() - begin;
      // A byte-order mark, as editors put it at the start of a UTF-8 file.
      if (first == 1 && lines.empty() &&
          std::string_view(lines.text).substr(begin).starts_with("\xEF\xBB\xBF"))
        begin += 3;
      lines.lines.push_back({begin, lines.text.size() - begin, too_long});
    }
    return true;
  };
  // A batch is worked out in four pieces for each worker, of at least
  // kMinPiece lines (fewer pieces are written in fewer pieces); the rows
  // and messages of each go to a share of their own, one set of shares
  // filled while the other is put out.
  constexpr std::size_t kMinPiece = 256;
  std::vector<Share> shares[2];
  // A batch's rows are put out while the workers work out the next one.
  // False on a write fault (the caller tells it).
  const auto put_out = [&](int slot) {
    for (Share& share : shares[slot]) {
      if (!share.used) continue;
      share.used = false;
      for (const std::string& c : share.complaints) ctx.complain(c);
      faulty = faulty || !share.complaints.empty();
      if (table)
        table->put(share.out);
      else if (!share.out.empty())
        ctx.io.out << in_charset(share.out, ctx.io.charset);
      if (!ctx.io.out) return false;
    }
    return true;
  };
  InputLines lines, next;
  std::size_t number = 1;  // of the batch's first line
  bool more = read_batch(lines, number);
  int slot = 0;  // of the shares the workers fill
  // Made after the lines, so that its threads end before the lines go.
  Pool pool(workers);
  while (!lines.empty()) {
    const std::size_t pieces =
        std::min((lines.size() + kMinPiece - 1) / kMinPiece, workers.size() * 4);
    const std::size_t piece = (lines.size() + pieces - 1) / pieces;
    std::vector<Share>& into = shares[slot];
    if (into.size() < pieces) into.resize(pieces);
    for (std::size_t k = 0; k < pieces; ++k) into[k].used = true;
    pool.begin(pieces, [&lines, &into, number, piece](Worker& w, std::size_t k) {
      const std::size_t begin = k * piece, end = std::min(lines.size(), begin + piece);
      w.work(lines, begin, end, number, into[k]);
    });
    const bool written = put_out(1 - slot);
    if (written && more)
      more = read_batch(next, number + lines.size());
    else
      next.clear();
    pool.finish();
    if (!written) return 1;
    number += lines.size();
    lines.swap(next);
    slot = 1 - slot;
  }
  if (!put_out(1 - slot)) return 1;
  if (ctx.io.in.bad()) {
    // What was read is written; the table stays open, as the input ends early.
    ctx.complain("Standardeingabe: Lesefehler" + stream_fault(ctx.io.in));
    return 1;
  }
  if (table) table->finish();
  return faulty ? 1 : 0;
}

}  // namespace qth::cli
