#include "core/station_scan.h"

#include <algorithm>
#include <limits>

#include "core/block_scan.h"
#include "core/line_blocks.h"
#include "core/locator.h"
#include "core/record_match.h"
#include "core/station_record.h"

namespace qth::search {

namespace {

// T sets the length: a Record takes the whole line text, a Locator just its first six characters.
// The bytes must hold at least that many.
template <typename T>
T copy_of(const char* bytes) {
  T out;
  std::copy_n(bytes, out.size(), out.begin());
  return out;
}

bool has_locator(const char* rec) { return valid_locator({rec, station_record::kLocator.width}); }

void faulty(const LineBlock& b, std::size_t i, ScanStep& step) {
  step.outcome = ScanStep::Outcome::kLineEndFault;
  step.record = copy_of<Record>(b.line(i));
  step.offset = b.offset(i);
}

void hit(const LineBlock& b, std::size_t i, ScanStep& step) {
  step.outcome = ScanStep::Outcome::kHit;
  step.record = copy_of<Record>(b.line(i));
  step.offset = b.offset(i);
  step.next_line = b.next_line(i);
}

// Where a radius scan stops in a block from record i on: the first record
// with a faulty line end (fault set), or the first before it with a valid
// locator inside; b.records() when there is neither.
std::size_t radius_stop(const LineBlock& b, std::size_t i, const RadiusTest& test, bool& fault) {
  fault = false;
  const std::size_t whole = b.whole_lines();
  if (i < whole) {
    const std::size_t k = i + test.first_stop(b.line(i), whole - i);
    if (k < whole) {
      fault = b.line(k)[station_record::kLineSize - 1] != '\n';
      return k;
    }
    i = whole;
  }
  if (i >= b.records()) return b.records();
  // The record the file ends in, without a line end.
  if (b.first_faulty(i, b.records()) == i) {
    fault = true;
    return i;
  }
  return test.first_inside(b.line(i), 1) == 0 ? i : b.records();
}

// The same for a text scan: the first record holding the needle, unless a
// line end before it or its own is faulty. The needle is looked for first,
// so that the line ends are tested only up to a hit. Both run over a piece
// of the block at a time that stays in the first-level cache between them,
// so that the block is fetched from the larger caches once, not twice.
std::size_t text_stop(const LineBlock& b, std::size_t i, std::string_view needle, bool& fault) {
  constexpr std::size_t kPiece = 512;  // records, about 38 KB
  const std::size_t n = b.records();
  fault = false;
  for (; i < n; i += kPiece) {
    const std::size_t end = std::min(n, i + kPiece);
    const std::size_t m = first_match(b.line(i), end - i, needle);
    const std::size_t to = m == kNoRecord ? end : i + m + 1;
    const std::size_t k = b.first_faulty(i, to);
    fault = k < to;
    if (fault) return k;
    if (m != kNoRecord) return i + m;
  }
  return n;
}

// One block's part of a step: the step as it stands after that block.
struct BlockStep {
  std::uint64_t block = std::numeric_limits<std::uint64_t>::max();  // none yet
  ScanStep step;
};

// The step that ends in the first block for which test says so, or that
// the file ends in. What test leaves as last records of that block stands;
// those it leaves unset come from the records before the block, read again.
ScanStep run_step(ReadFile& f, std::uint64_t from,
                  const std::function<bool(const LineBlock&, ScanStep&)>& test, bool radius,
                  const std::function<void()>& check_stop) {
  BlockScan scan(f, from);
  std::vector<BlockStep> latest(scan.workers() + 1);
  const std::uint64_t end = scan.run(
      [&](const LineBlock& b, std::uint64_t k, unsigned worker) {
        BlockStep& mine = latest[worker];
        mine.block = k;
        mine.step = ScanStep{};
        return test(b, mine.step);
      },
      check_stop);
  ScanStep step;
  for (const BlockStep& s : latest)
    if (s.block == end) step = s.step;
  // The records before the block are whole lines without a fault.
  const std::uint64_t start = scan.block_start(end);
  if (start == from) return step;
  const bool last_missing = radius ? !step.last_read : !step.last_tested;
  if (!last_missing && !(radius && !step.last_measured)) return step;
  LineBlock before(scan.block_bytes() / station_record::kLineSize);
  for (std::uint64_t at = start; at > from;) {
    if (check_stop) check_stop();
    const std::uint64_t lines =
        std::min<std::uint64_t>((at - from) / station_record::kLineSize, before.capacity());
    at -= lines * station_record::kLineSize;
    if (before.read(f, at) != 0) break;  // read before without fault: this time too
    const std::size_t n = std::min<std::size_t>(lines, before.records());
    if (n == 0) break;
    if (!radius) {
      step.last_tested = copy_of<Record>(before.line(n - 1));
      break;
    }
    if (!step.last_read) step.last_read = copy_of<Locator>(before.line(n - 1));
    for (std::size_t i = n; i-- > 0 && !step.last_measured;)
      if (has_locator(before.line(i))) step.last_measured = copy_of<Locator>(before.line(i));
    if (step.last_measured) break;
  }
  return step;
}

// The hits of one thread, and the faulty record that ends the scan.
struct ThreadHits {
  std::vector<std::uint64_t> found;
  std::uint64_t block = std::numeric_limits<std::uint64_t>::max();  // none yet
  bool fault = false;
  ScanStep faulty;  // when fault: the faulty record
};

// stop(block, i, fault): where the scan stops in a block from record i on,
// as radius_stop and text_stop tell it.
using StopIn = std::function<std::size_t(const LineBlock&, std::size_t, bool&)>;

ScanStep run_hits(ReadFile& f, std::uint64_t from, const StopIn& stop,
                  std::vector<std::uint64_t>& hits, const std::function<void()>& check_stop) {
  BlockScan scan(f, from);
  std::vector<ThreadHits> threads(scan.workers() + 1);
  const std::uint64_t end = scan.run(
      [&](const LineBlock& b, std::uint64_t k, unsigned worker) {
        ThreadHits& mine = threads[worker];
        bool fault = false;
        std::size_t i = 0;
        for (;;) {
          const std::size_t at = stop(b, i, fault);
          if (fault || at >= b.records()) {
            i = at;
            break;
          }
          mine.found.push_back(b.offset(at));
          i = at + 1;
        }
        mine.block = k;
        mine.fault = fault;
        if (fault) faulty(b, i, mine.faulty);
        return fault;
      },
      check_stop);
  ScanStep step;
  for (const ThreadHits& t : threads)
    if (t.block == end && t.fault) step = t.faulty;
  // Blocks after the end were tested in vain.
  const std::uint64_t past = scan.block_start(end + 1);
  hits.clear();
  for (const ThreadHits& t : threads)
    for (const std::uint64_t at : t.found)
      if (at < past) hits.push_back(at);
  std::sort(hits.begin(), hits.end());
  return step;
}

}  // namespace

std::optional<std::uint64_t> records_start(ReadFile& f, const std::function<void()>& check_stop) {
  f.seek(0);
  if (!skip_header(f, check_stop)) return std::nullopt;
  return f.tell();
}

ScanStep text_step(ReadFile& f, std::uint64_t from, std::string_view needle,
                   const std::function<void()>& check_stop) {
  return run_step(
      f, from,
      [&](const LineBlock& b, ScanStep& step) {
        bool fault = false;
        const std::size_t k = text_stop(b, 0, needle, fault);
        if (!fault && k < b.records()) {
          hit(b, k, step);
          step.last_tested = step.record;
          return true;
        }
        // k: the records tested in this block
        if (k > 0) step.last_tested = copy_of<Record>(b.line(k - 1));
        if (!fault) return false;
        faulty(b, k, step);
        return true;
      },
      false, check_stop);
}

ScanStep radius_step(ReadFile& f, std::uint64_t from, const RadiusTest& test,
                     const std::function<void()>& check_stop) {
  return run_step(
      f, from,
      [&](const LineBlock& b, ScanStep& step) {
        bool fault = false;
        const std::size_t k = radius_stop(b, 0, test, fault);
        if (!fault && k < b.records()) {
          hit(b, k, step);
          step.last_read = step.last_measured = copy_of<Locator>(b.line(k));
          return true;
        }
        const std::size_t good = k;  // the records read in this block
        for (std::size_t i = good; i-- > 0;) {
          if (!has_locator(b.line(i))) continue;
          step.last_measured = copy_of<Locator>(b.line(i));
          break;
        }
        if (good > 0) step.last_read = copy_of<Locator>(b.line(good - 1));
        if (!fault) return false;
        faulty(b, good, step);
        step.last_read = copy_of<Locator>(b.line(good));
        return true;
      },
      true, check_stop);
}

ScanStep text_hits(ReadFile& f, std::uint64_t from, std::string_view needle,
                   std::vector<std::uint64_t>& hits, const std::function<void()>& check_stop) {
  return run_hits(
      f, from,
      [&](const LineBlock& b, std::size_t i, bool& fault) {
        return text_stop(b, i, needle, fault);
      },
      hits, check_stop);
}

ScanStep radius_hits(ReadFile& f, std::uint64_t from, const RadiusTest& test,
                     std::vector<std::uint64_t>& hits, const std::function<void()>& check_stop) {
  return run_hits(
      f, from,
      [&](const LineBlock& b, std::size_t i, bool& fault) {
        return radius_stop(b, i, test, fault);
      },
      hits, check_stop);
}

}  // namespace qth::search
