#include "core/station_scan.h"

#include <algorithm>

#include "core/line_blocks.h"
#include "core/locator.h"
#include "core/record_match.h"
#include "core/station_record.h"

namespace qth::search {

namespace {

template <typename T>
T copy_of(const char* bytes) {
  T out;
  std::copy_n(bytes, out.size(), out.begin());
  return out;
}

void check(const std::function<void()>& check_stop) {
  if (check_stop) check_stop();
}

}  // namespace

std::optional<std::uint64_t> records_start(ReadFile& f, const std::function<void()>& check_stop) {
  f.seek(0);
  if (!skip_header(f, check_stop)) return std::nullopt;
  return f.tell();
}

ScanStep text_step(ReadFile& f, std::uint64_t from, std::string_view needle,
                   const std::function<void()>& check_stop) {
  ScanStep step;
  LineBlocks blocks(f, from);
  while (blocks.next()) {
    check(check_stop);
    const std::size_t good = blocks.first_faulty();  // the records tested in this block
    const std::size_t k = first_match(blocks.line(0), good, needle);
    if (k != kNoRecord) {
      step.outcome = ScanStep::Outcome::kHit;
      step.record = copy_of<Record>(blocks.line(k));
      step.offset = blocks.offset(k);
      step.next_line = blocks.next_line(k);
      step.last_tested = step.record;
      return step;
    }
    if (good > 0) step.last_tested = copy_of<Record>(blocks.line(good - 1));
    if (good < blocks.records()) {
      step.outcome = ScanStep::Outcome::kLineEndFault;
      step.record = copy_of<Record>(blocks.line(good));
      step.offset = blocks.offset(good);
      return step;
    }
  }
  return step;
}

ScanStep radius_step(ReadFile& f, std::uint64_t from, const RadiusTest& test,
                     const std::function<void()>& check_stop) {
  ScanStep step;
  LineBlocks blocks(f, from);
  while (blocks.next()) {
    check(check_stop);
    const std::size_t good = blocks.first_faulty();
    std::size_t measured = good;
    for (std::size_t i = 0; i < good; ++i) {
      const char* rec = blocks.line(i);
      if (!valid_locator({rec, station_record::kLocator.width})) continue;
      measured = i;
      if (test.inside(rec)) {
        step.outcome = ScanStep::Outcome::kHit;
        step.record = copy_of<Record>(rec);
        step.offset = blocks.offset(i);
        step.next_line = blocks.next_line(i);
        step.last_read = step.last_measured = copy_of<Locator>(rec);
        return step;
      }
    }
    if (measured < good) step.last_measured = copy_of<Locator>(blocks.line(measured));
    if (good > 0) step.last_read = copy_of<Locator>(blocks.line(good - 1));
    if (good < blocks.records()) {
      step.outcome = ScanStep::Outcome::kLineEndFault;
      step.record = copy_of<Record>(blocks.line(good));
      step.offset = blocks.offset(good);
      step.last_read = copy_of<Locator>(blocks.line(good));
      return step;
    }
  }
  return step;
}

}  // namespace qth::search
