// What the two searches of the full screen share: opening the station list,
// the messages for a missing or faulty one, the scanning state, and giving
// the foreign locator back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "core/read_file.h"
#include "core/station_list.h"
#include "tui/state.h"

namespace qth::tui {

// The station list file of a search kind: "relais" for F1 and F4, else "digi".
const char* station_file_name(std::uint8_t ausw);

// Starts a search of the given kind: its station list opened into a.station,
// then ausw set and the foreign locator kept in merkloc. If the list cannot
// be opened, shows the missing-file message for 5 seconds and returns false
// with no search running (the caller's result is then 1).
bool begin_search(App& a, std::uint8_t kind);

// Opens the station list file of a search kind into a.station. If that
// fails it shows the missing-file message for 5 seconds and returns false.
bool open_station_file(App& a, std::uint8_t kind);

// Where a search step starts: at rr, or, on the first step (rr = 0), just
// after the list's header, which rr then holds. False, after the no-data
// message, when the list has no header.
bool find_start(App& a);

// Ends the search at a faulty list (the file closed, no search running) and
// shows the faulty-file message with its second line for 5 seconds.
void show_file_fault(App& a, std::string_view second_line);
inline constexpr std::string_view kNoData = "Es sind keine Daten gespeichert !";
inline constexpr std::string_view kLineEndFault = "Zeilen-Ende-Return-Fehler !!";

// Panel state 8 or 11 (the search at work) with the cursor hidden, brought
// to the terminal before the scan starts: a scan can take long.
void show_scanning(App& a, std::uint8_t state);

// Ends a search: no search runs any more, the file is closed and floc is
// the foreign locator from before the search; then the panel states are
// drawn and the cursor goes to the foreign locator. At the end of the list
// the cursor stays hidden for a 5-second pause before that; otherwise
// (F3) it is shown at once. Result 2.
std::uint8_t end_search(App& a, std::initializer_list<std::uint8_t> panels, bool end_of_list);

// The foreign locator from before the search back into floc.
void restore_floc(App& a);

}  // namespace qth::tui
