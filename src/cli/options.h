// The command line's options, GNU style.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "rotator/connection.h"

namespace qth::cli {

// kScreen: --rotator alone, the full screen with the rotator's keys (the
// program's start decides on it; the command line has nothing to run).
enum class Command {
  kDistance,
  kPairs,
  kNear,
  kFind,
  kCheck,
  kImport,
  kRotate,
  kEdi,
  kConvert,
  kScreen,
  kHelp,
  kVersion
};
enum class Format { kText, kCsv, kJson, kChirp };  // kChirp: CHIRP's generic CSV

struct Options {
  Command command = Command::kDistance;
  Format format = Format::kText;
  std::optional<float> circumference;  // -u, --circumference
  std::optional<int> decimals;         // -d, --decimals
  bool wgs84 = false;
  bool points = false;  // --points: the contest points of a pair
  bool digi = false;
  std::optional<long double> radius;        // --near KM
  std::optional<std::size_t> limit;         // --limit N: the N nearest, with --near
  std::optional<int> first;                 // --first N: the first memory, with --format chirp
  std::string find_text;                    // --find TEXT
  bool fix = false, force = false;          // --check/--edi --fix, --import/--edi --fix --force
  std::string import_csv, columns;          // --import CSV, --columns MAP
  bool long_path = false, no_wait = false;  // --rotate --long-path, --no-wait
  std::optional<double> timeout;            // --rotate --timeout S, seconds
  std::optional<rotator::Address> rotator;  // --rotator HOST:PORT
  std::vector<std::string> operands;        // positions, or the files to check (--check, --edi)
};

struct Parsed {
  Options options;
  std::string error;  // German, without the program name; empty if fine
};

// charset: the locale's, in which the messages show the arguments.
Parsed parse_options(const std::vector<std::string>& args, const std::string& charset = "UTF-8");

// The short usage text for wrong usage, and the whole help.
extern const char* const kUsage;
extern const char* const kHelp;

}  // namespace qth::cli
