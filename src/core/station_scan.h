// One step of a station search: a station list read forward from a
// position, a block of whole lines at a time, each record decided by a text
// match or by the radius test; and every hit of a search at once. Blocks
// are read and tested on several threads where the list is long, with the
// outcome of reading one record after the other. The full screen and the
// command line take their stations from these scans alike.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/distance_table.h"
#include "core/read_file.h"
#include "core/station_list.h"

namespace qth::search {

using Record = std::array<char, station_record::kSize>;
using Locator = std::array<char, station_record::kLocator.width>;

struct ScanStep {
  enum class Outcome { kHit, kEnd, kLineEndFault };
  Outcome outcome = Outcome::kEnd;
  // kHit: the record found; kLineEndFault: the record whose line end is
  // faulty (the step ends there, as the program does).
  Record record{};
  std::uint64_t offset = 0;  // where that record starts
  // kHit: where the line after it starts (for a last record without its
  // line end, the end of the file).
  std::uint64_t next_line = 0;
  // The last record a text step tested: the hit, or the last before the
  // end or the fault.
  std::optional<Record> last_tested;
  // For a radius step: the locator of the last record read (a faulty one
  // too) and of the last record measured (one with a valid locator).
  std::optional<Locator> last_read, last_measured;
};

// Where the records start: just after the header. Nullopt when the file has
// none ("no data").
std::optional<std::uint64_t> records_start(ReadFile& f,
                                           const std::function<void()>& check_stop = {});

// The first record from `from` on whose text holds the needle, both folded
// to lower case (A-Z only, see lower_case). check_stop runs between blocks.
ScanStep text_step(ReadFile& f, std::uint64_t from, std::string_view folded_needle,
                   const std::function<void()>& check_stop = {});

// The first record from `from` on with a valid locator that the test puts
// inside its radius; records without one are passed over.
ScanStep radius_step(ReadFile& f, std::uint64_t from, const RadiusTest& test,
                     const std::function<void()>& check_stop = {});

// What the steps from `from` on would find one after the other, each next
// step starting at the line after the last hit: the offsets of all hits in
// file order, up to the end (kEnd) or the first record with a faulty line
// end (kLineEndFault, with that record and its offset). The last_* members
// are not set. Memory: the offsets, and a block for each thread.
ScanStep text_hits(ReadFile& f, std::uint64_t from, std::string_view folded_needle,
                   std::vector<std::uint64_t>& hits, const std::function<void()>& check_stop = {});
ScanStep radius_hits(ReadFile& f, std::uint64_t from, const RadiusTest& test,
                     std::vector<std::uint64_t>& hits,
                     const std::function<void()>& check_stop = {});

}  // namespace qth::search
