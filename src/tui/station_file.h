// What the station search shares: the file header rule, reading one record
// of a station list file, and the messages for a missing or faulty file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/read_file.h"
#include "tui/state.h"

namespace qth::search {

inline constexpr std::size_t kRecordSize = 73;  // characters of a record, line end not counted
inline constexpr std::size_t kLocatorSize = 6;  // the locator at the start of a record
inline constexpr std::size_t kOrtSize = kRecordSize - kLocatorSize;

// Skips everything up to and including the first "TX:" and the two bytes
// after it. False when the file ends first. The end is tested after every
// byte from the fourth on, so a "TX:" that completes only with the file's
// last byte counts as ending first.
// check_stop runs every 64 KiB: a long header can take its time.
bool skip_header(ReadFile& f, const std::function<void()>& check_stop = {});

enum class RecordRead { kRecord, kEnd, kBadLineEnd };

// Reads the record at the current position into rec and sets next_line to
// the offset where the following line starts. A record of 73 characters
// that ends the file counts as complete; a shorter remainder is the end.
RecordRead read_record(ReadFile& f, char (&rec)[kRecordSize], std::uint64_t& next_line);

// The station list file of a search kind: "relais" for ausw 1 and 4, else "digi".
const char* station_file_name(std::uint8_t ausw);

// Opens the station list file of a.ausw into a.station. If that fails it
// shows the missing-file message for 5 seconds and returns false.
bool open_station_file(App& a);

// The faulty-file message with its second line, shown for 5 seconds.
void show_file_fault(App& a, std::string_view second_line);
inline constexpr std::string_view kNoData = "Es sind keine Daten gespeichert !";
inline constexpr std::string_view kLineEndFault = "Zeilen-Ende-Return-Fehler !!";

// Panel state 8 or 11 (the search at work) with the cursor hidden, brought
// to the terminal before the scan starts: a scan can take long.
void show_scanning(App& a, std::uint8_t state);

// The foreign locator from before the search back into floc.
void restore_floc(App& a);

}  // namespace qth::search
