/*
 * Keeps the process-wide scan shape in atomics and turns it into a block size and worker count
 * when a BlockScan is constructed, so later changes leave that scan alone. SignalQuietThreads
 * masks signals for its lifetime. Threads started meanwhile inherit the mask, and the destructor
 * restores the caller's.
 */
#include "core/block_scan.h"

#include <sched.h>

#include <atomic>

namespace qth::search {

namespace {

constexpr unsigned kMostThreads = 8;

std::atomic<std::size_t> shape_lines{LineBlock::kLines};
std::atomic<unsigned> shape_threads{0};

// The processors this process may run on (taskset narrows them).
unsigned processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

}  // namespace

void set_scan_shape(const ScanShape& shape) {
  // Zero becomes 1 because the block size is later a divisor.
  shape_lines = std::max<std::size_t>(1, shape.block_lines);
  shape_threads = shape.threads;
}

ScanShape scan_shape() { return {shape_lines, shape_threads}; }

unsigned scan_threads(std::uint64_t blocks) {
  const unsigned chosen = shape_threads;
  const unsigned threads = chosen != 0 ? chosen : std::min(kMostThreads, processors());
  return static_cast<unsigned>(
      std::max<std::uint64_t>(1, std::min<std::uint64_t>(threads, blocks)));
}

BlockScan::BlockScan(ReadFile& f, std::uint64_t from)
    : f_(f), from_(from), block_lines_(shape_lines) {
  block_bytes_ = block_lines_ * station_record::kLineSize;
  const std::uint64_t size = f.current_size();
  // Rounds up so that a partial block counts: 2001 bytes in blocks of 1000 give 3.
  const std::uint64_t blocks = size > from ? (size - from + block_bytes_ - 1) / block_bytes_ : 1;
  // The calling thread is worker 0; scan_threads returns at least 1, so this cannot wrap.
  workers_ = scan_threads(blocks) - 1;
}

SignalQuietThreads::SignalQuietThreads() {
  sigset_t all;
  sigfillset(&all);
  // Faults of the thread itself must still reach it.
  for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigdelset(&all, s);
  pthread_sigmask(SIG_SETMASK, &all, &saved_);
}

SignalQuietThreads::~SignalQuietThreads() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace qth::search
