// Scanning a station list block by block, the blocks read and tested by
// several threads at once and their results taken in file order, so that a
// scan ends exactly where reading one record after the other would.
#pragma once

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/line_blocks.h"
#include "core/read_file.h"

namespace qth::search {

// How scans divide their work: lines per block, and how many threads read
// and test blocks (0: one per processor the program may run on, at most 8).
struct ScanShape {
  std::size_t block_lines = LineBlock::kLines;
  unsigned threads = 0;
};
// The shape of every scan from now on (the tests make blocks small, so that
// small files are scanned in many blocks by many threads).
void set_scan_shape(const ScanShape& shape);
ScanShape scan_shape();

// The threads the current shape gives a scan of `blocks` blocks.
unsigned scan_threads(std::uint64_t blocks);

// Starts threads with every signal a terminal sends blocked, so that the
// signals reach the thread that handles them.
class SignalQuietThreads {
 public:
  SignalQuietThreads();
  ~SignalQuietThreads();
  SignalQuietThreads(const SignalQuietThreads&) = delete;
  SignalQuietThreads& operator=(const SignalQuietThreads&) = delete;

 private:
  sigset_t saved_;  // the caller's signal mask
};

// The blocks of a list from an offset on, read and tested by several
// threads in no fixed order; the scan ends in the first block (in file
// order) whose test says so or that the file ends in. Each thread takes the
// next block not yet taken, so all blocks before that one are tested, and
// blocks after it only while it is not yet known.
class BlockScan {
 public:
  BlockScan(ReadFile& f, std::uint64_t from);

  // The threads that test blocks: 0 for the calling thread, 1 and more for
  // those it starts.
  unsigned workers() const { return workers_; }
  std::uint64_t block_bytes() const { return block_bytes_; }
  std::uint64_t block_start(std::uint64_t k) const { return from_ + k * block_bytes_; }

  // Tests the blocks: test(const LineBlock&, std::uint64_t k, unsigned
  // worker) returns whether the scan ends in block k; it runs on several
  // threads at once, each with its own worker number. Returns the block
  // the scan ends in. A failed read of that block is noted in the file's
  // status; the block then holds what was read before the failure and ends
  // the scan. check_stop runs on the calling thread between its blocks;
  // what it throws stops the threads and goes on to the caller.
  template <typename Test>
  std::uint64_t run(const Test& test, const std::function<void()>& check_stop);

 private:
  ReadFile& f_;
  std::uint64_t from_;
  std::size_t block_lines_;
  std::uint64_t block_bytes_;
  unsigned workers_;
};

template <typename Test>
std::uint64_t BlockScan::run(const Test& test, const std::function<void()>& check_stop) {
  auto check = [&] {
    if (check_stop) check_stop();
  };
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> end_at{std::numeric_limits<std::uint64_t>::max()};
  std::atomic<bool> stop{false};  // on a failure: the outcome no longer counts
  // The block each thread ended in, and the errno of its read: a thread
  // takes no block after the one it ends in.
  struct Ended {
    std::uint64_t block = std::numeric_limits<std::uint64_t>::max();
    int error = 0;
  };
  std::vector<Ended> ended(workers_ + 1);
  std::mutex m;
  std::exception_ptr failure;  // under m

  // One thread's part: the next block not taken, until the end is known.
  auto work = [&](LineBlock& block, unsigned worker, bool caller) {
    for (;;) {
      if (caller) check();
      const std::uint64_t k = next++;
      if (stop || k > end_at) return;
      const int error = block.read(f_, block_start(k));
      if (!test(static_cast<const LineBlock&>(block), k, worker) && !block.last()) continue;
      ended[worker] = {k, error};
      std::uint64_t e = end_at;
      while (k < e && !end_at.compare_exchange_weak(e, k)) {
      }
      return;
    }
  };

  std::vector<LineBlock> buffers;
  buffers.reserve(workers_ + 1);
  for (unsigned t = 0; t <= workers_; ++t) buffers.emplace_back(block_lines_);
  std::vector<std::thread> pool;
  auto join = [&] {
    for (std::thread& t : pool) t.join();
  };
  try {
    {
      const SignalQuietThreads quiet;
      try {
        for (unsigned t = 1; t <= workers_; ++t)
          pool.emplace_back([&, t] {
            try {
              work(buffers[t], t, false);
            } catch (...) {
              const std::lock_guard<std::mutex> lock(m);
              if (!failure) failure = std::current_exception();
              stop = true;
            }
          });
      } catch (const std::system_error&) {
        // No more threads to be had: those there are do the work.
      }
    }
    work(buffers[0], 0, true);
  } catch (...) {
    stop = true;
    join();
    throw;
  }
  // Every block before the end was taken before the end's block: the
  // threads finish them and then find nothing more to take.
  join();
  if (failure) std::rethrow_exception(failure);
  // Only the error of the block that ends the scan counts; a block after
  // it was read in vain.
  for (const Ended& e : ended)
    if (e.block == end_at && e.error != 0) f_.note_failure(e.error);
  return end_at;
}

}  // namespace qth::search
