// The record of a station list ("relais.dat", "digi.dat"): 73 characters,
// then CR LF. Only the locator and the channel mean anything to the
// program; the other fields are free text under the panel's column titles.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/text_layout.h"

namespace qth::station_record {

inline constexpr std::size_t kSize = 73;      // a record, line end not counted
inline constexpr std::size_t kLineSize = 75;  // a record and CR LF

inline constexpr Field kLocator{0, 6};    // upper case, "AA00AA" to "RR99XX"
inline constexpr Field kPlace{7, 28};     // "QTH (vollständig)"
inline constexpr Field kCall{36, 9};      // "Call"
inline constexpr Field kChannel{46, 5};   // "Kanal": the key into the channel table
inline constexpr Field kKind{53, 3};      // "Art"
inline constexpr Field kMode{57, 3};      // "Mod"
inline constexpr Field kOperator{61, 6};  // "Verant"
inline constexpr Field kDistrict{68, 3};  // "Dis"
inline constexpr Field kStatus{72, 1};    // "S"

// Everything after the locator: the place and the fields that follow.
inline constexpr Field kAfterLocator{kLocator.end(), kSize - kLocator.end()};

struct NamedField {
  std::string_view name;
  Field field;
};
// Every field in the order of the record, with the name the files' column
// title gives it.
inline constexpr std::array<NamedField, 9> kFields = {{
    {"Loc", kLocator},
    {"QTH", kPlace},
    {"Call", kCall},
    {"Kanal", kChannel},
    {"Art", kKind},
    {"Mod", kMode},
    {"Verant", kOperator},
    {"Dis", kDistrict},
    {"S", kStatus},
}};

static_assert(kStatus.end() == kSize);
// A record starts with its locator: the locator tests take the record's
// first bytes.
static_assert(kLocator.offset == 0);
static_assert(kChannel.width == 5);

// The field values of one record, as bytes of the file (CP437).
struct Values {
  std::string_view locator, place, call, channel, kind, mode, op, district, status;
};

// A record of 73 characters (no line end) with each value in its field, cut
// to the field's width and padded with blanks.
inline std::string make(const Values& v) {
  std::string r(kSize, ' ');
  put_field(r, kLocator, v.locator);
  put_field(r, kPlace, v.place);
  put_field(r, kCall, v.call);
  put_field(r, kChannel, v.channel);
  put_field(r, kKind, v.kind);
  put_field(r, kMode, v.mode);
  put_field(r, kOperator, v.op);
  put_field(r, kDistrict, v.district);
  put_field(r, kStatus, v.status);
  return r;
}

}  // namespace qth::station_record
