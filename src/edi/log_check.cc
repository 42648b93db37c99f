// The check and the mended copy of an EDI log: one pass over the lines,
// which either reports what it finds or copies the lines with the
// corrections a first pass found.
#include <cstdio>
#include <vector>

#include "core/contest_points.h"
#include "core/printable.h"
#include "edi/edi.h"

namespace qth::edi {

namespace {

// record() demands exactly this many fields, after dropping one blank field left behind by a
// closing semicolon: 16 parts with a blank last one pass, 14 do not.
constexpr std::size_t kFields = 15;
// The fields of a record that are read.
enum RecordField : std::size_t { kCall = 2, kWwl = 9, kPoints = 10, kDuplicate = 14 };

// The upper edge (MHz) of the 10 GHz band (10.0 to 10.5 GHz), which logs
// also give as its frequency ("10368 MHz"); above it contest rules
// multiply the points.
constexpr double kHighestPlainBand = 10500;

// The result is a view into the same bytes, never a copy. record() depends on that when it works
// out where the points field sits in its line.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// ASCII letters only, independent of the locale.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Equality without regard to the case of ASCII letters; blanks count, so callers trim first where
// these may differ.
bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// A whole number of at most 15 digits, nothing else.
std::optional<long long> whole_number(std::string_view s) {
  s = trim(s);
  // 15 digits stay far below the limit of long long (about 9.2e18), so the loop needs no overflow
  // test. A sign, a decimal mark or an inner blank gives no value, and neither does an empty
  // field.
  if (s.empty() || s.size() > 15) return std::nullopt;
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// File text in a message, cut where it is long.
std::string quoted(std::string_view s) {
  constexpr std::size_t kShown = 40;
  // Cut before escaping, so that an escape sequence is never split; the limit therefore counts
  // bytes of the file, not of the message.
  std::string t = escape_controls(s.substr(0, kShown));
  if (s.size() > kShown) t += "…";
  return "„" + t + "“";
}

std::string km_text(long double km) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3Lf km", km);
  return buf;
}

std::string num(long long v) { return std::to_string(v); }

// The band of PBand in MHz: "144 MHz", "1,3 GHz", "10GHz".
std::optional<double> band_mhz(std::string_view v) {
  v = trim(v);
  // scale is 0 until a decimal mark is met, and from then on the weight of the next digit. "1,3
  // GHz" gives value 1, then scale 0.1, then 1.3; the blank ends the loop, and the unit makes it
  // 1300.
  double value = 0, scale = 0;
  std::size_t i = 0;
  bool digits = false;
  for (; i < v.size(); ++i) {
    const char c = v[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    } else if ((c == ',' || c == '.') && scale == 0) {
      scale = 0.1;
    } else {
      // A second decimal mark also lands here and becomes part of the unit, so "1.2.3 GHz" is no
      // band.
      break;
    }
  }
  // A unit alone, or a lone decimal mark, is no band; without this "MHz" would read as 0.
  if (!digits) return std::nullopt;
  const std::string_view unit = trim(v.substr(i));
  if (same_text(unit, "MHz")) return value;
  if (same_text(unit, "GHz")) return value * 1000;
  return std::nullopt;
}

// Gives one field more than there are semicolons, so an empty text yields one empty field and
// "a;b;" yields three. The fields are views into s.
std::vector<std::string_view> split(std::string_view s) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t semi = s.find(';');
    fields.push_back(s.substr(0, semi));
    if (semi == std::string_view::npos) return fields;
    s.remove_prefix(semi + 1);
  }
}

// A header value as the log has it, and where.
struct Claim {
  std::size_t line = 0;  // 0: not in the log
  std::string value;     // trimmed
};

// The CODXC header taken apart: call, locator and distance of the contact the log names as its
// farthest.
struct Codxc {
  std::string call, wwl;
  std::optional<long long> distance;
  bool empty = false;  // no contact named
};

// Three outcomes: no value where the text has not exactly three fields or names a contact without
// a whole distance; an empty claim for ";;" or ";;0"; otherwise a claim whose distance is set.
// check_codxc() reads the distance without a test on the strength of the last.
std::optional<Codxc> parse_codxc(std::string_view v) {
  const std::vector<std::string_view> f = split(v);
  if (f.size() != 3) return std::nullopt;
  Codxc c{std::string(trim(f[0])), std::string(trim(f[1])), whole_number(f[2]), false};
  c.empty = c.call.empty() && c.wwl.empty() && (trim(f[2]).empty() || c.distance == 0);
  if (!c.empty && !c.distance) return std::nullopt;
  return c;
}

// The part of the log the current line belongs to. It starts as kHeader and never returns there;
// kOther takes sections whose lines are copied but not read.
enum class Section { kHeader, kRemarks, kRecords, kOther, kEnd };

// One walk over the log, for checking or for copying. Both modes take the same decisions and count
// the same findings, which lets write_fixed() compare the two runs; they differ in whether
// findings are reported and lines written.
class Pass {
 public:
  // Checking: findings to report. Copying: the first pass's summary, the
  // changes to report, and where the copy goes.
  Pass(const Report& findings, const Summary* fix, const Report* changes,
       const std::function<bool(std::string_view)>* write)
      : findings_(findings), fix_(fix), changes_(changes), write_(write) {}

  Summary run(const ReadBytes& read);
  const std::string& error() const { return error_; }

 private:
  // A summary to fix by is what marks the copying mode; put() reaches write_ only after this test,
  // since it is null when checking.
  bool copying() const { return fix_ != nullptr; }
  void find(std::size_t line, std::string text, bool fixable = false);
  void change(std::size_t line, std::string text);
  void keep(const Line& l) { put(l.text, l.end); }
  void put(std::string_view text, std::string_view end);
  // The first reason stays; later ones are dropped.
  void cannot_fix(std::string why) {
    if (s_.unfixable.empty()) s_.unfixable = std::move(why);
  }

  void line_fault(const Line& l);
  bool section(const Line& l);
  void header_line(const Line& l);
  void start_records();
  void record(const Line& l);
  void finish();
  void check_codxc();

  // Held by reference, so the callback has to outlive the Pass.
  const Report& findings_;
  const Summary* fix_;
  const Report* changes_;
  const std::function<bool(std::string_view)>* write_;
  // Once set, put() writes nothing more and the loop in run() ends.
  std::string error_;

  Summary s_;
  Section section_ = Section::kHeader;
  // Filled by header_line() and judged from start_records() on, when the header is over.
  Claim pwwlo_, pband_, cqsos_, cqsop_, ctosc_, codxc_;
  // 0 means that no [QSORecords] section has been met.
  std::size_t records_line_ = 0;
  std::optional<long long> records_claim_;
  ScoringSquare own_;
  std::optional<Codxc> codxc_claim_;
  std::size_t unreadable_ = 0;        // record lines that cannot be read
  std::size_t scoring_contacts_ = 0;  // contacts with a scoring locator
  // The farthest contact so far, and the best of those CODXC names.
  int farthest_points_ = 0;
  // Below any real distance, so that a first contact at 0 km still counts as the farthest; a
  // negative value at the end means no contact scored.
  long double farthest_km_ = -1;
  std::string farthest_call_, farthest_wwl_;
  // Valid only once named_ is true.
  int named_points_ = 0;
  bool named_ = false;
};

void Pass::find(std::size_t line, std::string text, bool fixable) {
  // Counted in both modes, although reported only when checking: write_fixed() takes a differing
  // count as a sign that the file changed.
  ++s_.findings;
  if (fixable) ++s_.fixable;
  if (!copying()) findings_(Message{line, std::move(text), fixable});
}

void Pass::change(std::size_t line, std::string text) {
  if (changes_ != nullptr) (*changes_)(Message{line, std::move(text), true});
}

// Does nothing when checking, so the callers need not ask for the mode. Text and line end are
// written apart, and the first failure is kept.
void Pass::put(std::string_view text, std::string_view end) {
  if (!copying() || !error_.empty()) return;
  if (text.size() > kMaxLine)
    error_ = "eine berichtigte Zeile wäre länger als " + std::to_string(kMaxLine) + " Zeichen";
  else if (!(*write_)(text) || !(*write_)(end))
    error_ = "Schreibfehler";
}

void Pass::line_fault(const Line& l) {
  // A line too long arrives with empty text, so it could not be copied as it was; the copy stops
  // at any unreadable line.
  if (copying()) error_ = "Zeile " + std::to_string(l.number) + " ist nicht lesbar";
  cannot_fix("Zeile " + std::to_string(l.number) + " ist nicht lesbar");
  switch (l.fault) {
    case LineFault::kNone: break;
    case LineFault::kTooLong:
      find(l.number, "Zeile zu lang: " + std::to_string(l.length) + " Zeichen, höchstens " +
                         std::to_string(kMaxLine));
      break;
    case LineFault::kNonAscii:
    case LineFault::kControl: {
      char byte[8];
      // The column is 1-based, hence the -1. The cast keeps a byte above 0x7F from being
      // sign-extended into a longer hex number.
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(l.text[l.column - 1]));
      find(l.number, std::string(l.fault == LineFault::kNonAscii ? "Byte " : "Steuerzeichen ") +
                         byte + " in Spalte " + std::to_string(l.column) +
                         (l.fault == LineFault::kNonAscii ? ": kein 7-Bit-ASCII" : ""));
      break;
    }
  }
}

// A section line "[...]": true when l is one.
bool Pass::section(const Line& l) {
  const std::string_view t = trim(l.text);
  if (t.empty() || t.front() != '[') return false;
  // The name runs from after the bracket to the first ';' or ']': in "[QSORecords;12]" that is
  // position 11, so 10 characters are taken. With neither of them the rest of the line is the
  // name.
  const std::string_view name = t.substr(1, t.find_first_of(";]") - 1);
  if (same_text(name, "Remarks")) {
    section_ = Section::kRemarks;
  } else if (same_text(name, "QSORecords")) {
    if (records_line_ != 0) {
      find(l.number, "zweiter Abschnitt [QSORecords] (der erste in Zeile " +
                         std::to_string(records_line_) + ")");
      cannot_fix("mehr als ein Abschnitt [QSORecords]");
      // The lines of the second section are not read as records, so they enter neither the counts
      // nor the sum.
      section_ = Section::kOther;
      return true;
    }
    records_line_ = l.number;
    // The count is taken only when a ';' stands before the ']': for "[QSORecords;12]" these are at
    // 11 and 14, which leaves the two characters "12".
    const std::size_t semi = t.find(';');
    const std::size_t close = t.find(']');
    if (semi != std::string_view::npos && close != std::string_view::npos && semi < close)
      records_claim_ = whole_number(t.substr(semi + 1, close - semi - 1));
    if (!records_claim_ || close == std::string_view::npos)
      find(l.number, "kein Abschnittskopf der Form [QSORecords;N]: " + quoted(t), true);
    // The count is known only after the last record, so it comes from the first pass. The name
    // keeps the spelling of the log.
    if (copying() && fix_->header.record_count) {
      const std::string line = "[" + std::string(name) + ";" + *fix_->header.record_count + "]";
      change(l.number, quoted(t) + " → " + quoted(line));
      put(line, l.end);
    } else {
      keep(l);
    }
    section_ = Section::kRecords;
    // The header claims are complete here, as no later line is read as header; the first record
    // needs own_ and points_checked set.
    start_records();
    return true;
  } else if (same_text(name.substr(0, 3), "END") && name.size() == 3) {
    section_ = Section::kEnd;
  } else {
    section_ = Section::kOther;
  }
  keep(l);
  return true;
}

// Remembers the six values that are checked, and when copying puts the corrected text in place of
// the old one. Other keys pass unchanged.
void Pass::header_line(const Line& l) {
  const std::string_view t = l.text;
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) {
    if (!trim(t).empty()) find(l.number, "keine Kopfzeile der Form Schlüssel=Wert: " + quoted(t));
    keep(l);
    return;
  }
  const std::string_view key = trim(t.substr(0, eq));
  const std::string_view value = trim(t.substr(eq + 1));
  struct Known {
    const char* key;
    Claim* claim;
    const std::optional<std::string>* fix;
  };
  // The pointer to a correction is null when checking, and for the three keys that are never
  // corrected.
  const Known known[] = {
      {"PWWLo", &pwwlo_, nullptr},
      {"PBand", &pband_, nullptr},
      {"CQSOs", &cqsos_, nullptr},
      {"CQSOP", &cqsop_, copying() ? &fix_->header.cqsop : nullptr},
      {"CToSc", &ctosc_, copying() ? &fix_->header.ctosc : nullptr},
      {"CODXC", &codxc_, copying() ? &fix_->header.codxc : nullptr},
  };
  for (const Known& k : known) {
    if (!same_text(key, k.key)) continue;
    // The first occurrence is the one checked; a repeated key does not overwrite it.
    if (k.claim->line != 0) {
      find(l.number, std::string(k.key) + " steht zweimal (zuerst in Zeile " +
                         std::to_string(k.claim->line) + ")");
      cannot_fix(std::string(k.key) + " steht zweimal");
      break;
    }
    *k.claim = {l.number, std::string(value)};
    // The claim above keeps the old value even when a new one is written, so the second pass
    // compares the same figures as the first. Everything up to and including the '=' is copied as
    // it stood.
    if (k.fix != nullptr && *k.fix) {
      const std::string line = std::string(t.substr(0, eq + 1)) + **k.fix;
      change(l.number, std::string(k.key) + " " + quoted(value) + " → " + quoted(**k.fix));
      put(line, l.end);
      return;
    }
    break;
  }
  keep(l);
}

// The own locator and the band decide whether the points can be checked.
void Pass::start_records() {
  // With PWWLo missing this gets an empty text; the message for that case is chosen by the line
  // number, not by the fault.
  own_ = scoring_square(pwwlo_.value);
  if (pwwlo_.line == 0) {
    find(0, "PWWLo fehlt: die Punkte lassen sich nicht berechnen");
  } else if (own_.fault != ScoreFault::kNone) {
    find(pwwlo_.line,
         "PWWLo " + quoted(pwwlo_.value) +
             (own_.fault == ScoreFault::kSquareOnly ? " hat nur 4 Zeichen" : " ist kein Locator") +
             ": die Punkte lassen sich nicht berechnen");
  }
  if (own_.fault != ScoreFault::kNone) cannot_fix("kein eigener Locator (PWWLo)");
  bool high = false;
  if (pband_.line == 0) {
    find(0, "PBand fehlt: die Punkte werden nach einem Punkt je km geprüft");
    cannot_fix("kein Band (PBand)");
  } else if (const std::optional<double> mhz = band_mhz(pband_.value); !mhz) {
    find(pband_.line, "PBand " + quoted(pband_.value) +
                          " ist kein Band: die Punkte werden nach einem Punkt je km geprüft");
    cannot_fix("kein Band (PBand)");
  } else if (*mhz > kHighestPlainBand) {
    // The comparison is in MHz: "10368 MHz" stays below 10500 and is checked, "24 GHz" becomes
    // 24000 and is not.
    high = true;
    find(pband_.line, "Band " + quoted(pband_.value) +
                          " über 10 GHz: die Punkte werden nicht geprüft (die Regeln dieser "
                          "Bänder vervielfachen sie)");
    cannot_fix("Band über 10 GHz");
  }
  // A missing or unreadable band does not turn the check off; the points are then compared at one
  // point per km, though the log counts as unfixable.
  s_.points_checked = own_.fault == ScoreFault::kNone && !high;
  if (codxc_.line != 0) codxc_claim_ = parse_codxc(codxc_.value);
}

void Pass::record(const Line& l) {
  // Counted before any test, because the N of [QSORecords;N] is compared with all record lines,
  // unreadable ones included.
  ++s_.records;
  if (l.fault != LineFault::kNone) {
    // run() has already passed this line to line_fault(), which reported it; here it only makes
    // the totals uncertain.
    ++unreadable_;
    return;
  }
  std::vector<std::string_view> f = split(l.text);
  // A semicolon after the last field makes 16 parts; the blank one is dropped, while a 16th part
  // with text stays and is an error.
  if (f.size() == kFields + 1 && trim(f.back()).empty()) f.pop_back();
  if (f.size() != kFields) {
    find(l.number,
         (f.size() < kFields ? "unvollständiger Eintrag: " + std::to_string(f.size()) + " Felder, "
                             : "Eintrag mit " + std::to_string(f.size()) + " Feldern, ") +
             std::to_string(kFields) + " erwartet");
    ++unreadable_;
    cannot_fix("Eintrag in Zeile " + std::to_string(l.number) + " ist nicht lesbar");
    keep(l);
    return;
  }
  const std::string_view dup = trim(f[kDuplicate]);
  if (!dup.empty() && !same_text(dup, "D")) {
    find(l.number, "Feld Duplikat " + quoted(dup) + ": leer oder D erwartet");
    ++unreadable_;
    cannot_fix("Eintrag in Zeile " + std::to_string(l.number) + " ist nicht lesbar");
    keep(l);
    return;
  }
  const bool duplicate = !dup.empty();
  const std::string_view wwl = trim(f[kWwl]);
  const ScoringSquare other = scoring_square(wwl);
  if (other.fault != ScoreFault::kNone)
    find(l.number,
         "Locator " + quoted(wwl) +
             (other.fault == ScoreFault::kSquareOnly ? " hat nur 4 Zeichen" : " ist kein Locator") +
             ": die Verbindung zählt nicht");
  // A contact with a locator that does not score still counts as a contact. Both numbers are kept
  // because finish() accepts either one as CQSOs.
  if (!duplicate) {
    ++s_.contacts;
    if (other.fault == ScoreFault::kNone) ++scoring_contacts_;
  }
  const std::string_view claimed_text = trim(f[kPoints]);
  const std::optional<long long> claimed = whole_number(claimed_text);
  // Without computed points the field can only be tested for being a number, and no correction can
  // be offered.
  if (!s_.points_checked) {
    if (!claimed) find(l.number, "QSO-Punkte " + quoted(claimed_text) + " sind keine ganze Zahl");
    keep(l);
    return;
  }

  // Duplicates and contacts without a scoring locator score 0.
  int points = 0;
  long double km = 0;
  if (other.fault == ScoreFault::kNone && !duplicate) {
    km = contest_distance_km(own_.centre, other.centre);
    points = contest_points_for(km);
    const std::string_view call = trim(f[kCall]);
    // Strictly farther, so among equal distances the first contact in the log stays the farthest.
    if (km > farthest_km_) {
      farthest_km_ = km;
      farthest_points_ = points;
      farthest_call_ = call;
      farthest_wwl_ = wwl;
    }
    // The contact CODXC names is looked for along the way, as the records are not kept; its points
    // are needed later to judge the claim.
    if (codxc_claim_ && !codxc_claim_->empty && same_text(call, codxc_claim_->call) &&
        same_text(wwl, codxc_claim_->wwl) && (!named_ || points > named_points_)) {
      named_ = true;
      named_points_ = points;
    }
  }
  // The sum takes the computed points, not the claimed ones, so CQSOP is compared with what the
  // corrected records add up to.
  s_.points += points;
  if (claimed && *claimed == points) {
    keep(l);
    return;
  }
  const std::string why = duplicate                          ? "Duplikat, zählt 0"
                          : other.fault != ScoreFault::kNone ? "die Verbindung zählt nicht"
                                                             : km_text(km);
  if (claimed)
    find(l.number,
         "QSO-Punkte " + num(*claimed) + " angegeben, berechnet " + num(points) + " (" + why + ")",
         true);
  else
    find(l.number,
         "QSO-Punkte " + quoted(claimed_text) + " sind keine ganze Zahl; berechnet " + num(points) +
             " (" + why + ")",
         true);
  if (!copying()) return;
  // The points field replaced, the blanks around it and all else as it was.
  const std::size_t begin = static_cast<std::size_t>(claimed_text.data() - l.text.data());
  // An empty points field still has a position in the line, so the number is then inserted just
  // before the next semicolon.
  const std::string line = std::string(l.text.substr(0, begin)) + num(points) +
                           std::string(l.text.substr(begin + claimed_text.size()));
  change(l.number, "QSO-Punkte " + quoted(claimed_text) + " → " + num(points));
  put(line, l.end);
}

// Reached only when the points were checked. Compares the claim with the farthest contact found by
// record() and, where they differ, sets the correction.
void Pass::check_codxc() {
  const bool certain = unreadable_ == 0;
  if (codxc_.line == 0) {
    find(0, "CODXC fehlt");
    return;
  }
  // An unreadable record might be the farthest contact, so no claim is judged.
  if (!certain) return;
  const bool any = farthest_km_ >= 0;
  const std::string farthest = any ? farthest_call_ + ";" + farthest_wwl_ : std::string();
  if (!codxc_claim_) {
    // Fixable only if a scoring contact exists to put in its place.
    find(codxc_.line, "CODXC " + quoted(codxc_.value) + " ist nicht Rufzeichen;Locator;km", any);
  } else if (codxc_claim_->empty) {
    if (any)
      find(codxc_.line,
           "CODXC nennt keine Verbindung, die weiteste ist " + escape_controls(farthest) + " mit " +
               num(farthest_points_ - 1) + " km",
           true);
  } else if (!any) {
    find(codxc_.line, "CODXC " + quoted(codxc_.value) + ", aber keine Verbindung zählt");
  } else if (!named_ || named_points_ != farthest_points_ ||
             (*codxc_claim_->distance != farthest_points_ &&
              *codxc_claim_->distance != farthest_points_ - 1)) {
    find(codxc_.line,
         "CODXC " + quoted(codxc_.value) + ", die weiteste Verbindung ist " +
             escape_controls(farthest) + " mit " + num(farthest_points_ - 1) + " km (" +
             num(farthest_points_) + " Punkte)",
         true);
  } else {
    // The claim holds: another contact than the stored one also passes if it has as many points,
    // and the distance may be given as points or one less, so 301 or 300 for 301 points.
    return;
  }
  if (!any) return;
  // Written as the log gave the distance: as the points where its claim
  // was the points of the contact it named, else as whole kilometres.
  const bool as_points =
      codxc_claim_ && named_ && codxc_claim_->distance && *codxc_claim_->distance == named_points_;
  s_.header.codxc = farthest + ";" + num(as_points ? farthest_points_ : farthest_points_ - 1);
}

// Compares the header claims with the totals once all lines are read, and leaves the corrected
// values in s_.header, from which a copying pass takes them.
void Pass::finish() {
  if (records_line_ == 0) {
    find(0, "kein Abschnitt [QSORecords;N]");
    cannot_fix("kein Abschnitt [QSORecords;N]");
    return;
  }
  // A count that could not be read was reported by section() already, so only the correction is
  // set for it.
  if (!records_claim_ || *records_claim_ != static_cast<long long>(s_.records)) {
    if (records_claim_)
      find(records_line_,
           "[QSORecords;" + num(*records_claim_) + "], aber " + num(s_.records) + " Einträge",
           true);
    s_.header.record_count = num(s_.records);
  }
  // Contacts and points of unreadable records are unknown, so the totals are compared only when
  // there are none.
  const bool certain = unreadable_ == 0;
  if (cqsos_.line == 0) {
    find(0, "CQSOs fehlt");
  } else if (certain) {
    // Only the part before the first ';' is the number of contacts; without a ';' the whole value
    // is taken.
    const std::optional<long long> n = whole_number(cqsos_.value.substr(0, cqsos_.value.find(';')));
    if (!n)
      find(cqsos_.line, "CQSOs " + quoted(cqsos_.value) + " ist keine Anzahl");
    else if (*n != static_cast<long long>(s_.contacts) &&
             *n != static_cast<long long>(scoring_contacts_))
      find(cqsos_.line,
           "CQSOs=" + num(*n) + ", aber " + num(s_.contacts) + " Verbindungen (ohne Duplikate)");
  }
  if (!s_.points_checked) return;
  if (cqsop_.line == 0) {
    find(0, "CQSOP fehlt");
  } else if (certain) {
    const std::optional<long long> claimed = whole_number(cqsop_.value);
    if (!claimed || *claimed != s_.points) {
      find(cqsop_.line,
           "CQSOP " + quoted(cqsop_.value) + ", die Summe der Punkte ist " + num(s_.points), true);
      s_.header.cqsop = num(s_.points);
      // CToSc follows only where its text equals the old CQSOP. With both at 5000 and a sum of
      // 4990 both become 4990, but a CToSc of 10000 stays.
      if (ctosc_.line != 0 && ctosc_.value == cqsop_.value) s_.header.ctosc = num(s_.points);
    }
  }
  check_codxc();
}

Summary Pass::run(const ReadBytes& read) {
  LineReader lines(read);
  Line l;
  if (!lines.next(l)) {
    find(0, "keine EDI-Datei: die Datei ist leer");
    s_.unfixable = "keine EDI-Datei";
    return s_;
  }
  // Nothing further is read without this first line, and s_.edi stays false.
  if (l.fault != LineFault::kNone || !same_text(trim(l.text), "[REG1TEST;1]")) {
    find(1, "keine EDI-Datei: die erste Zeile ist nicht „[REG1TEST;1]“");
    s_.unfixable = "keine EDI-Datei";
    return s_;
  }
  s_.edi = true;
  keep(l);
  while (error_.empty() && lines.next(l)) {
    // Tested before faults and sections, so the mark is copied and never counted as a record.
    if (l.end_mark) {
      keep(l);
      continue;
    }
    if (l.fault != LineFault::kNone) {
      line_fault(l);
      // An unreadable line among the records is still a record for the count.
      if (section_ == Section::kRecords) record(l);
      continue;
    }
    // After [END the rest is copied unread, even lines that look like a section.
    if (section_ == Section::kEnd) {
      keep(l);
      continue;
    }
    if (section(l)) continue;
    switch (section_) {
      case Section::kHeader: header_line(l); break;
      case Section::kRecords:
        // Blank lines between records are copied but not counted.
        if (trim(l.text).empty())
          keep(l);
        else
          record(l);
        break;
      default: keep(l); break;
    }
  }
  finish();
  return s_;
}

}  // namespace

// Null pointers for the summary, the changes and the writer select the checking mode.
Summary check_log(const ReadBytes& read, const Report& report) {
  Pass pass(report, nullptr, nullptr, nullptr);
  return pass.run(read);
}

// Reads the log a second time, so read has to deliver it again from its first byte. Returns an
// empty string on success; the lines are already written when the last test fails, so on any other
// result the output must not be used.
std::string write_fixed(const ReadBytes& read, const Summary& checked,
                        const std::function<bool(std::string_view)>& write, const Report& changes) {
  const Report none = [](const Message&) {};
  Pass pass(none, &checked, &changes, &write);
  const Summary again = pass.run(read);
  // Comes before the comparison: a run stopped by an error has incomplete counts and would
  // otherwise be reported as a changed file.
  if (!pass.error().empty()) return pass.error();
  if (again.records != checked.records || again.contacts != checked.contacts ||
      again.points != checked.points || again.findings != checked.findings)
    return "die Datei hat sich seit der Prüfung geändert";
  return {};
}

}  // namespace qth::edi
