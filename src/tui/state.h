// The program state: one instance for the whole run, handed to every routine
// together with the console.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "console/console.h"
#include "core/distance_table.h"
#include "core/great_circle.h"
#include "core/read_file.h"
#include "core/settings.h"
#include "rotator/connection.h"
#include "rotator/turn.h"
#include "tui/codes.h"

namespace qth::tui {

// The settings part (eloc, floc, U, stelle, umk) is what the configuration
// file holds; it starts with the start values.
struct State : Settings {
  State() : Settings(start_settings()) {}
  Settings& settings() { return *this; }
  const Settings& settings() const { return *this; }

  // Positions and results.
  long double ebgrad = 0, elgrad = 0, fbgrad = 0, flgrad = 0;
  char merkloc[10] = {};
  float Ent = 0, E = 0;
  std::uint8_t eanz = 0;
  long double help1 = 0, help2 = 0;
  // The own beam heading row 23 shows (with stelle decimals); none while
  // the row is blank.
  std::optional<float> own_heading;

  const float pi = kPi;

  // Cursor model and dispatch.
  std::uint8_t cspa = 0, czei = 0, cloc = 0, cx = 0, cy = 0, bb = 0;

  // Station search.
  std::uint8_t ausw = kNoSearch;
  long double rr = 0;
  ReadFile station;  // the open station list file (handle and stream)
  char sucht[30] = {}, sort[100] = {}, ort[100] = {}, kanal[100] = {}, skanal[10] = {};

  // Coordinate digits.
  float ebm[12] = {}, elm[12] = {}, fbm[12] = {}, flm[12] = {};
  float eb[12] = {}, el[12] = {}, fb[12] = {}, fl[12] = {};
  float ebv = 0, elv = 0, fbv = 0, flv = 0;

  // A search runs from the opening of its station list to its end or to a
  // faulty list: meanwhile ausw holds its kind and station the open list,
  // and rr, from the first step on, where the next step starts.
  bool search_running() const { return ausw != kNoSearch; }
};

// The context every routine gets: the state and the console it draws on.
struct App : State {
  explicit App(Console& c) : con(c) {}
  Console& con;

  // Directory that holds the program file and its data files; empty when it
  // could not be found (the files then count as missing).
  std::string program_dir;
  // File operations used by the configuration save; null means the real ones.
  SaveOps* save_ops = nullptr;
  // Set when the program ends because the terminal went away: the shutdown
  // then shows nothing and waits for nothing.
  bool hangup = false;
  // Set when a station list was missing or faulty, or the settings could
  // not be saved: the program then ends with exit status 1.
  bool failed = false;
  // The radius search's distances from the own locator, kept from one step
  // (and one search) to the next while the own locator stays.
  std::unique_ptr<search::DistanceTable> radius_table;
  // The rotctld whose rotator F6 and F7 turn; none: the keys are refused.
  std::optional<rotator::Address> rotator_address;
  rotator::Timeouts rotator_timeouts;
  // Its requests (a RotatorControl), which go on while the keys are read;
  // made at start-up when there is an address.
  std::unique_ptr<Background> rotator;
};

}  // namespace qth::tui
