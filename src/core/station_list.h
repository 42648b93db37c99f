// Station list files ("relais.dat", "digi.dat"): a free header up to "TX:",
// then records of 73 characters and CR LF. The header rule is shared by the
// channel table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

#include "core/read_file.h"
#include "core/station_record.h"

namespace qth::search {

// Skips everything up to and including the first "TX:" and the two bytes
// after it. False when the file ends first. The end is tested after every
// byte from the fourth on, so a "TX:" that completes only with the file's
// last byte counts as ending first. check_stop runs every 64 KiB: a long
// header can take its time. Source: a ReadFile, or a ByteSource.
template <typename Source>
bool skip_header(Source& f, const std::function<void()>& check_stop = {}) {
  int oldest = f.get(), middle = f.get(), newest = f.get();
  for (std::uint32_t n = 0; !(newest == ':' && oldest == 'T' && middle == 'X'); ++n) {
    if (check_stop && n % 65536 == 65535) check_stop();
    oldest = middle;
    middle = newest;
    newest = f.get();
    if (newest < 0 || f.at_end()) return false;
  }
  f.get();  // the CR LF that ends the header line
  f.get();
  return true;
}

// A file's bytes held in memory, read the way ReadFile reads a file, so that
// the rules here apply to them unchanged.
class ByteSource {
 public:
  explicit ByteSource(std::string_view bytes) : bytes_(bytes) {}
  int get() { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : -1; }
  std::size_t read(void* dst, std::size_t n) {
    const std::size_t k = std::min(n, bytes_.size() - pos_);
    std::memcpy(dst, bytes_.data() + pos_, k);
    pos_ += k;
    return k;
  }
  bool at_end() const { return pos_ >= bytes_.size(); }
  std::uint64_t tell() const { return pos_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// Where the records of a file held in memory start (just after its header);
// nullopt when it has none.
std::optional<std::size_t> header_end(std::string_view bytes);

}  // namespace qth::search
