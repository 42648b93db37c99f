// Checking and mending contest logs in the IARU Region 1 EDI format
// (REG1TEST): every contact's points recomputed by the contest points rule
// (core/contest_points.h) and the claims of the header compared with what
// the records give. Pure functions on a stream of bytes, read line by line
// with memory that does not grow with the file: the caller opens the
// files, shows the messages and places the mended copy.
//
// The layout read:
//   [REG1TEST;1]                 the first line
//   Key=value                    the header: PCall, PWWLo (own locator),
//                                PBand, CQSOs (contacts;band multiplier),
//                                CQSOP (sum of the points), CToSc (total
//                                score), CODXC (call;locator;km of the
//                                farthest contact), ...
//   [Remarks]                    free lines
//   [QSORecords;N]               N records, one per line, 15 fields:
//     date;time;call;mode;sent RST;sent number;received RST;
//     received number;received exchange;received WWL;QSO points;
//     new exchange;new WWL;new DXCC;duplicate ("D")
//   [END;...]                    optional; what follows is not read
// Keys and section names are compared without case, fields without the
// blanks around them; a record may end in one further, empty field (a
// separator after the last). 7-bit ASCII, CR LF or LF line ends.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "edi/lines.h"

namespace qth::edi {

// A finding about one line (1-based; 0 for the log as a whole), in German,
// UTF-8, quoting the file only as printable ASCII.
struct Message {
  std::size_t line = 0;
  std::string text;
  bool fixable = false;  // a mended copy corrects it
};
using Report = std::function<void(const Message&)>;

// What a mended copy writes in place of the header's values; empty where
// the value stays.
struct HeaderFix {
  std::optional<std::string> record_count;  // N of [QSORecords;N]
  std::optional<std::string> cqsop, ctosc, codxc;
};

struct Summary {
  bool edi = false;  // the first line is [REG1TEST;1]
  std::size_t findings = 0;
  std::size_t fixable = 0;  // findings a mended copy corrects
  // Why no mended copy can be written (empty: it can); a copy mends
  // only what follows from the records by the rule.
  std::string unfixable;
  bool points_checked = false;  // false: no usable PWWLo, or a band above 10 GHz
  std::size_t records = 0;      // record lines, readable or not
  std::size_t contacts = 0;     // readable records that are no duplicates
  long long points = 0;         // their points by the rule
  HeaderFix header;
  bool agrees() const { return edi && findings == 0; }
};

// Reads a log and reports each finding as it comes (the header's claims
// after the records, under their own lines):
// - a line that is too long, not 7-bit ASCII or holds a control byte;
// - a record with other than 15 fields, a QSO-points field that is not a
//   whole number, a duplicate field other than empty or "D";
// - a received WWL of 4 characters or no locator (the contact scores 0);
// - claimed QSO points other than the rule's (a duplicate scores 0);
// - [QSORecords;N] with N other than the number of record lines;
// - CQSOs other than the contacts (duplicates excluded; writers that also
//   leave out the contacts without a scoring locator are accepted);
// - CQSOP other than the sum of the points; CODXC not naming a farthest
//   contact, its distance taken as the whole kilometres or as the points;
// - a missing or unusable PWWLo, PBand, CQSOs, CQSOP or CODXC.
// A band above 10 GHz (where contest rules multiply the points) is
// reported as not checked, and its points are not compared.
Summary check_log(const ReadBytes& read, const Report& report);

// Writes the mended copy of the log `checked` describes, read again from
// `read`, piece by piece through `write` (false stops it): the QSO points
// of each record by the rule, and the header's N, CQSOP, CODXC, and CToSc
// where the log had it equal to CQSOP; every other byte as it was. Each
// change is reported. Returns an empty text on success, else why the copy
// is not whole (a write failed, or the bytes read differ from the
// checked ones).
std::string write_fixed(const ReadBytes& read, const Summary& checked,
                        const std::function<bool(std::string_view)>& write, const Report& changes);

}  // namespace qth::edi
