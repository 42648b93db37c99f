// What the two searches of the full screen share: opening the station list,
// the messages for a missing or faulty one, the scanning state, and giving
// the foreign locator back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/read_file.h"
#include "core/station_list.h"
#include "tui/state.h"

namespace qth::search {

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
