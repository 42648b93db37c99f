// CHIRP's generic CSV file: the columns a radio's memory is read from, and
// how a station's channel and mode become a memory's values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/frequency.h"

namespace qth::cli::chirp {

using importer::Hz;

// The header of the file, in CHIRP's order.
const std::vector<std::string>& keys();

// The values CHIRP's reader needs in its number columns, where the lists
// hold nothing: its own defaults (no tone is set, so they are not used).
inline constexpr std::string_view kToneFreq = "88.5", kDtcsCode = "023", kDtcsPolarity = "NN",
                                  kCrossMode = "Tone->Tone", kTuningStep = "5.00";

// A frequency in MHz with six decimals, as CHIRP writes it: "438.650000".
std::string mhz(Hz hz);

// The memory's Duplex and Offset for a channel heard on rx and transmitted
// to on tx: simplex is "" and 0; "+" or "-" with the shift where both lie in
// one amateur band no more than 10 MHz apart; otherwise "split" with tx.
struct Duplex {
  std::string duplex;
  Hz offset;
};
Duplex duplex(Hz rx, Hz tx);

// CHIRP's mode for the record's mode field (three characters, case and
// blanks ignored): FM, NFM, WFM, AM, USB, LSB, CW, DV (also D-S and DST,
// D-STAR cut to the field), DMR and P25 where CHIRP has the same mode; FM
// for every other (C4F, the FM part of C4FM, and the lists' packet modes
// among them, which a radio sends in FM).
std::string mode(std::string_view field);

}  // namespace qth::cli::chirp
