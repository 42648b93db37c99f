// Station list files ("relais.dat", "digi.dat"): a free header up to "TX:",
// then records of 73 characters and CR LF. The header rule is shared by the
// channel table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/read_file.h"

namespace qth::search {

inline constexpr std::size_t kRecordSize = 73;  // characters of a record, line end not counted
inline constexpr std::size_t kLocatorSize = 6;  // the locator at the start of a record
inline constexpr std::size_t kOrtSize = kRecordSize - kLocatorSize;

// Skips everything up to and including the first "TX:" and the two bytes
// after it. False when the file ends first. The end is tested after every
// byte from the fourth on, so a "TX:" that completes only with the file's
// last byte counts as ending first. check_stop runs every 64 KiB: a long
// header can take its time.
bool skip_header(ReadFile& f, const std::function<void()>& check_stop = {});

enum class RecordRead { kRecord, kEnd, kBadLineEnd };

// Reads the record at the current position into rec and sets next_line to
// the offset where the following line starts. A record of 73 characters
// that ends the file counts as complete; a shorter remainder is the end.
RecordRead read_record(ReadFile& f, char (&rec)[kRecordSize], std::uint64_t& next_line);

}  // namespace qth::search
