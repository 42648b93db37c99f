/*
 * Turns the words of the command line into a Parsed: either the chosen command with its options,
 * or the text of the first error found. The words are first prepared so that negative coordinates
 * pass through getopt_long as operands, then getopt_long scans them and values are range-checked
 * as they come up. Only after the whole scan are the options checked against the command and the
 * operands counted, so the order of options on the line does not matter for these rules. The usage
 * and help texts stand here too and state the same limits as the checks, so the two have to change
 * together.
 */
#include "cli/options.h"

#include <getopt.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

#include "cli/output.h"
#include "core/settings.h"

namespace qth::cli {

// The short form of the help. The import prints it as well, through in_charset, after a --columns
// value that cannot be parsed.
const char* const kUsage =
    "Aufruf: qthcalc [OPTION]... POSITION [POSITION]\n"
    "        qthcalc --near [KM] | --find TEXT | --pairs | --check [DATEI]... | --import CSV\n"
    "        qthcalc --rotate [--long-path] [--rotator ADRESSE] POSITION [POSITION]\n"
    "        qthcalc --edi LOG... [--fix [--force]]\n"
    "        qthcalc --convert POSITION...\n"
    "        qthcalc --rotator ADRESSE (das Vollbild, F6/F7 drehen den Rotor)\n"
    "Mehr mit \"qthcalc --help\".\n";

// The ranges named here (39940 to 40078 km, 0 to 3 decimals) are written out again in the messages
// of parse_options and enforced there; nothing ties the texts to the checks.
const char* const kHelp =
    "Aufruf: qthcalc                       den QTH-Rechner im Vollbild starten\n"
    "        qthcalc --rotator ADRESSE     ... mit dem Rotor dort an F6 und F7\n"
    "        qthcalc [OPTION]... POSITION  Entfernung und Beam-Richtungen vom eigenen\n"
    "                                      Locator (aus qthcalc.cfg) zu POSITION\n"
    "        qthcalc [OPTION]... POS1 POS2 ... von POS1 zu POS2\n"
    "\n"
    "POSITION ist ein Locator mit 2 bis 12 Zeichen (JO, JO61, JO61QM, JO61QM52,\n"
    "JO61QM52KX, JO61QM52KX38; die Mitte des Feldes) oder Grad dezimal\n"
    "\"Breite,Länge\" (51.5208,13.375; mit N/S und O/E/W auch 13.375O,51.5208N)\n"
    "oder in Grad, Minuten und Sekunden (51°31'15\"N,13°22'30\"O oder 51:31:15,13:22:30).\n"
    "\n"
    "Befehle:\n"
    "      --near [KM]          Relais im Umkreis von KM (sonst dem gespeicherten\n"
    "                           Umkreis) um den eigenen Locator, das nächste zuerst\n"
    "      --limit N            mit --near: nur die N nächsten\n"
    "      --find TEXT          Relais, deren Eintrag TEXT enthält (wie F1)\n"
    "      --digi               mit --near und --find: die Digis (digi.dat)\n"
    "      --convert POSITION...  jede POSITION als Grad dezimal, in Grad, Minuten und\n"
    "                           Sekunden und als Locator mit 6, 8 und 10 Zeichen\n"
    "      --pairs              je Zeile der Standardeingabe ein Paar von Positionen\n"
    "                           (durch Leerzeichen, Komma oder Semikolon getrennt);\n"
    "                           was folgt (Rufzeichen, QSO-Nummer), kommt mit, dazu\n"
    "                           die Nummer der Zeile; \"#\" beginnt einen Kommentar\n"
    "      --check [DATEI]...   relais.dat, digi.dat und kanal.txt (oder DATEIen) so\n"
    "                           prüfen, wie das Programm sie liest\n"
    "      --edi LOG...         Contest-Logs im EDI-Format (REG1TEST) prüfen: die\n"
    "                           QSO-Punkte jeder Verbindung nach IARU Region 1 neu\n"
    "                           berechnet, Anzahl, CQSOP und CODXC verglichen\n"
    "      --fix                mit --check und --edi: eine berichtigte Kopie\n"
    "                           DATEI.neu daneben schreiben\n"
    "      --import CSV         aus einer CSV-Relaisliste relais.dat (mit --digi\n"
    "                           digi.dat) und die nötigen Zeilen von kanal.txt machen\n"
    "      --force              mit --import: vorhandene Dateien ersetzen; mit\n"
    "                           --check --fix und --edi --fix: eine vorhandene\n"
    "                           DATEI.neu\n"
    "      --columns ZUORDNUNG  mit --import: weitere Spaltennamen, z. B.\n"
    "                           \"Relais=call,Standort=place\"\n"
    "      --rotate             den Rotor über rotctld auf die eigene Beam-Richtung\n"
    "                           drehen (Elevation 0) und warten, bis er dort steht\n"
    "      --long-path          mit --rotate: in die Gegenrichtung (langer Weg)\n"
    "      --no-wait            mit --rotate: nicht warten, bis der Rotor dort steht\n"
    "      --timeout S          mit --rotate: höchstens S Sekunden warten (Vorgabe 90)\n"
    "      --rotator ADRESSE    der rotctld des Rotors, RECHNER:PORT (sonst aus\n"
    "                           QTHCALC_ROTATOR, sonst localhost:4533); allein:\n"
    "                           das Vollbild, in dem F6/F7 den Rotor drehen\n"
    "\n"
    "Optionen:\n"
    "  -u, --circumference KM   Erdumfang 39940 bis 40078 km (sonst aus qthcalc.cfg)\n"
    "  -d, --decimals N         Nachkommastellen 0 bis 3 (sonst aus qthcalc.cfg)\n"
    "      --format FORMAT      text (Vorgabe), csv oder json; mit --near und --find\n"
    "                           auch chirp: CHIRPs CSV-Datei fürs Funkgerät\n"
    "      --first N            mit --format chirp: erster Speicherplatz (Vorgabe 1)\n"
    "      --wgs84              dazu Entfernung und Richtungen auf dem WGS84-Ellipsoid\n"
    "      --points             dazu die QSO-Punkte nach IARU Region 1 (ganze km\n"
    "                           plus 1, 111.2 km je Grad; nur Locatoren mit 6, 8\n"
    "                           oder 10 Zeichen)\n"
    "  -h, --help               diese Hilfe\n"
    "  -V, --version            Version\n"
    "\n"
    "Beispiele:\n"
    "  qthcalc JN59NM                  vom eigenen Locator nach JN59NM\n"
    "  qthcalc -d 3 JO61QM FN31PR      mit drei Nachkommastellen\n"
    "  qthcalc --near 50 --format csv  Relais im Umkreis von 50 km als CSV\n"
    "  qthcalc --near 50 --limit 20 --format chirp > fahrt.csv\n"
    "                                  die 20 nächsten Relais für CHIRP\n"
    "  qthcalc --pairs < log.txt       ein Ergebnis je Zeile eines Logs\n"
    "  qthcalc --import relais.csv     eine eigene Relaisliste übernehmen\n"
    "  qthcalc --rotate FN31PR         den Rotor nach FN31PR drehen\n"
    "  qthcalc --points JO61QM JN62QS  Entfernung und QSO-Punkte\n"
    "  qthcalc --edi --fix log.edi     ein EDI-Log prüfen, log.edi.neu berichtigt\n"
    "  qthcalc --convert JO61QM52 51.5,13.4\n"
    "                                  jede Position als Grad, GMS und Locator\n"
    "\n"
    "Umgebung: QTHCALC_ROTATOR=RECHNER:PORT nennt den rotctld für --rotate und\n"
    "das Vollbild.\n"
    "\n"
    "Ende-Status: 0 in Ordnung, 1 eine Datei fehlt oder ist fehlerhaft oder der\n"
    "Rotor steht nicht am Ziel, 2 falscher Aufruf.\n";

namespace {

// The values getopt_long returns for options without a short letter. They start at 1000 so that
// none can equal a character code such as 'h' or the ':' that reports a missing value, since all
// of them meet in one switch.
enum LongOnly {
  kOptFormat = 1000,
  kOptWgs84,
  kOptNear,
  kOptFind,
  kOptDigi,
  kOptPairs,
  kOptCheck,
  kOptFix,
  kOptImport,
  kOptForce,
  kOptColumns,
  kOptLimit,
  kOptFirst,
  kOptRotate,
  kOptLongPath,
  kOptNoWait,
  kOptTimeout,
  kOptRotator,
  kOptEdi,
  kOptPoints,
  kOptConvert,
};

// With a null flag getopt_long returns the last column, so the first four rows give the same value
// as their short letters and share a case. --near, --check, --edi, --rotate and --convert are
// no_argument although words may follow them: those words arrive as operands and are judged by
// command at the end of parse_options. A new row with required_argument also needs its name in
// takes_argument. The row of zeros ends the table for getopt.
const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"circumference", required_argument, nullptr, 'u'},
    {"decimals", required_argument, nullptr, 'd'},
    {"format", required_argument, nullptr, kOptFormat},
    {"wgs84", no_argument, nullptr, kOptWgs84},
    {"near", no_argument, nullptr, kOptNear},
    {"find", required_argument, nullptr, kOptFind},
    {"digi", no_argument, nullptr, kOptDigi},
    {"pairs", no_argument, nullptr, kOptPairs},
    {"check", no_argument, nullptr, kOptCheck},
    {"fix", no_argument, nullptr, kOptFix},
    {"import", required_argument, nullptr, kOptImport},
    {"force", no_argument, nullptr, kOptForce},
    {"columns", required_argument, nullptr, kOptColumns},
    {"limit", required_argument, nullptr, kOptLimit},
    {"first", required_argument, nullptr, kOptFirst},
    {"rotate", no_argument, nullptr, kOptRotate},
    {"long-path", no_argument, nullptr, kOptLongPath},
    {"no-wait", no_argument, nullptr, kOptNoWait},
    {"timeout", required_argument, nullptr, kOptTimeout},
    {"rotator", required_argument, nullptr, kOptRotator},
    {"edi", no_argument, nullptr, kOptEdi},
    {"points", no_argument, nullptr, kOptPoints},
    {"convert", no_argument, nullptr, kOptConvert},
    {nullptr, 0, nullptr, 0},
};

// A plain decimal number, as a radius or a setting is written.
std::optional<long double> number(const std::string& s) {
  // Without this an empty string would pass as 0: strtold would stop at its start, which is also
  // its end.
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const long double v = std::strtold(s.c_str(), &end);
  // The whole string must be used up, so "50km" is refused because strtold stops at the "k".
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  // strtold takes more than plain decimals: "1e3", "0x10" and a leading blank get past the test
  // above and are refused here by their characters.
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+')
      return std::nullopt;
  // The sign is kept and no range is checked; each caller sets its own limits.
  return v;
}

// A whole number of digits only, from lo to hi.
std::optional<long> whole(const std::string& s, long lo, long hi) {
  // At most nine digits, so the largest value is 999999999, which fits even a 32-bit long and
  // keeps std::stol from throwing. The length counts leading zeros too: "007" gives 7, but ten
  // digits are refused whatever their value.
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const long v = std::stol(s);
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

// A negative coordinate ("-33.9,18.4") is an operand, not an option.
bool negative_number(const std::string& s) {
  // Only the first two characters count, so "-33.9,18.4" and "-.5" qualify while "-" and "-d" do
  // not. This works as long as no short option is a digit.
  return s.size() > 1 && s[0] == '-' &&
         (std::isdigit(static_cast<unsigned char>(s[1])) || s[1] == '.');
}

// Options whose argument is the next word when not given with "=".
bool takes_argument(const std::string& s) {
  // Holds the options as they stand when the value is a separate word; "-d3" or "--limit=5" carry
  // their value along and are rightly not found. It keeps the sign on a value: in "--limit -5" the
  // "-5" belongs to --limit and must reach the range check as it is, to be refused there, not pass
  // as 5.
  static const std::set<std::string> kWithArgument = {
      "-u",        "-d",       "--circumference", "--decimals", "--format",
      "-u",        "-d",       "--circumference", "--decimals", "--format",
      "--find",    "--import", "--columns",       "--limit",    "--first",
      "--timeout", "--rotator"};
  return kWithArgument.contains(s);
}

}  // namespace

// Works in this order: prepare the words, scan the options, settle help and version, test options
// against the command, test the operands. The first error ends it, with p.error set and the
// options read so far left in place. getopt keeps its state in globals, so two calls must not run
// at the same time.
Parsed parse_options(const std::vector<std::string>& args, const std::string& charset) {
  // An argument as a message shows it, in the locale's characters.
  const auto quoted = [&charset](std::string_view raw) { return shown(raw, charset); };
  Parsed p;
  Options& o = p.options;
  // getopt would read a negative number as options: it sees the number
  // without its sign, and the sign is put back on the operand afterwards,
  // so that operands keep their order.
  std::vector<std::string> words{"qthcalc"};
  // The vector must be complete before the loop below takes pointers into its strings; adding a
  // word later could move them and leave argv dangling.
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Holds addresses, not texts, so that a "33.9" typed without a sign is not mistaken for a
  // "-33.9" whose sign was skipped. getopt reorders the pointers in argv but does not change them,
  // so each can still be looked up after the scan, and stepping back by one character brings the
  // sign into view again.
  std::set<const char*> unsigned_numbers;
  bool ended = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // After "--" getopt takes each word as an operand anyway, so signs need no hiding from there
    // on.
    if (i > 0 && !ended && words[i] == "--") ended = true;
    // In "-d 3 -33.9,18.4" the last word follows "3", which takes no argument, so it is an operand
    // and loses its sign for the scan. In "-d -1" the "-1" follows "-d" and stays whole. The test
    // i > 1 leaves out the program name as a preceding word.
    const bool number_operand =
        i > 0 && !ended && negative_number(words[i]) && !(i > 1 && takes_argument(words[i - 1]));
    argv.push_back(words[i].data() + (number_operand ? 1 : 0));
    if (number_operand) unsigned_numbers.insert(argv.back());
  }
  // Closes the list as C expects of an argv; it is not counted in the words.size() given to
  // getopt_long.
  argv.push_back(nullptr);

  // A set, so the same command given twice counts once, while two different ones are refused after
  // the scan. Commands are only collected here because --help and --version win over the others
  // wherever they stand.
  std::set<Command> commands;
  // Returns a copy of p, so that a check can set the message and leave parse_options in one
  // statement.
  auto fail = [&](std::string message) {
    p.error = std::move(message);
    return p;
  };
  optind = 0;  // a fresh scan, also when called again
  // Keeps getopt from writing messages of its own to stderr; the ':' and default cases below word
  // them instead.
  opterr = 0;
  int c;
  int index = 0;
  bool others = false;  // an option besides --rotator
  // The leading ':' in the option string makes getopt return ':' for a missing value, apart from
  // the '?' for an unknown option. GNU getopt also moves operands behind the options as it goes,
  // which the loop after the scan relies on.
  while ((c = getopt_long(static_cast<int>(words.size()), argv.data(), ":hVu:d:", kLongOptions,
                          &index)) != -1) {
    const std::string arg = optarg != nullptr ? optarg : "";
    // Matters only for --rotator without a command, which allows nothing else beside it.
    if (c != kOptRotator) others = true;
    switch (c) {
      case 'h': commands.insert(Command::kHelp); break;
      case 'V': commands.insert(Command::kVersion); break;
      case 'u': {
        const auto v = number(arg);
        // Compared before the value is narrowed to float: 40078.001 would round to 40078 as a
        // float and slip through a later check.
        if (!v || *v < kMinCircumference || *v > kMaxCircumference)
          return fail("Erdumfang \"" + quoted(arg) + "\": erlaubt sind 39940 bis 40078 km");
        o.circumference = static_cast<float>(*v);
        break;
      }
      case 'd': {
        // Exactly one character, so "03" and "+3" are refused and the subtraction below can only
        // give 0 to 3.
        if (arg.size() != 1 || arg[0] < '0' || arg[0] > '3')
          return fail("Nachkommastellen \"" + quoted(arg) + "\": erlaubt sind 0 bis 3");
        o.decimals = arg[0] - '0';
        break;
      }
      case kOptFormat:
        if (arg == "text")
          o.format = Format::kText;
        else if (arg == "csv")
          o.format = Format::kCsv;
        else if (arg == "json")
          o.format = Format::kJson;
        else if (arg == "chirp")
          o.format = Format::kChirp;
        else
          return fail("Format \"" + quoted(arg) + "\": erlaubt sind text, csv, json und chirp");
        break;
      case kOptWgs84: o.wgs84 = true; break;
      case kOptNear: commands.insert(Command::kNear); break;
      case kOptFind:
        // The command and its argument are stored apart. When --find is repeated the last text
        // stands; an empty one is refused only once the command is settled.
        commands.insert(Command::kFind);
        o.find_text = arg;
        break;
      case kOptDigi: o.digi = true; break;
      case kOptPairs: commands.insert(Command::kPairs); break;
      case kOptCheck: commands.insert(Command::kCheck); break;
      case kOptFix: o.fix = true; break;
      case kOptImport:
        commands.insert(Command::kImport);
        o.import_csv = arg;
        break;
      case kOptForce: o.force = true; break;
      case kOptColumns: o.columns = arg; break;
      case kOptLimit: {
        const auto v = whole(arg, 1, 999999999);
        if (!v) return fail("--limit \"" + quoted(arg) + "\": erlaubt sind 1 bis 999999999");
        o.limit = static_cast<std::size_t>(*v);
        break;
      }
      case kOptFirst: {
        const auto v = whole(arg, 0, 9999);
        if (!v) return fail("--first \"" + quoted(arg) + "\": erlaubt sind 0 bis 9999");
        o.first = static_cast<int>(*v);
        break;
      }
      case kOptRotate: commands.insert(Command::kRotate); break;
      case kOptLongPath: o.long_path = true; break;
      case kOptNoWait: o.no_wait = true; break;
      case kOptTimeout: {
        const auto v = number(arg);
        // Fractions such as 0.5 are allowed, 0 is not; --no-wait is the option for not waiting.
        if (!v || !(*v > 0) || *v > 3600)
          return fail("Wartezeit \"" + quoted(arg) +
                      "\": erlaubt sind mehr als 0 bis 3600 Sekunden");
        o.timeout = static_cast<double>(*v);
        break;
      }
      case kOptRotator: {
        std::string error;
        // parse_address words its own error, which is passed on as it is. A bad address is thus
        // reported before any question of whether --rotator fits the command.
        o.rotator = rotator::parse_address(arg, error);
        if (!o.rotator) return fail(error);
        break;
      }
      case kOptEdi: commands.insert(Command::kEdi); break;
      case kOptPoints: o.points = true; break;
      case kOptConvert: commands.insert(Command::kConvert); break;
      case ':':
        // getopt has already stepped past the option, so the word before optind is the one that
        // lacks its value.
        return fail("zu \"" + quoted(argv[static_cast<std::size_t>(optind) - 1]) +
                    "\" fehlt der Wert");
      default: {
        // For an unknown short option optopt holds the letter, which may stand in the middle of a
        // word: "-hx" is reported as "-x". For an unknown long option optopt is 0 and the whole
        // word is shown.
        const std::string bad = optopt != 0 ? std::string("-") + static_cast<char>(optopt)
                                            : argv[static_cast<std::size_t>(optind) - 1];
        return fail("unbekannte Option \"" + quoted(bad) + "\"");
      }
    }
  }
  // getopt has put the operands last, in argv (not in words).
  for (std::size_t i = static_cast<std::size_t>(optind); i < words.size(); ++i)
    o.operands.push_back(argv[i] - (unsigned_numbers.contains(argv[i]) ? 1 : 0));

  // Help and then version come before all rules on combinations, so "--help --near --find x" still
  // shows the help. A bad value such as "-d 9" has already failed in the scan, even beside --help.
  if (commands.contains(Command::kHelp)) {
    o.command = Command::kHelp;
    return p;
  }
  if (commands.contains(Command::kVersion)) {
    o.command = Command::kVersion;
    return p;
  }
  if (commands.size() > 1) return fail("nur ein Befehl auf einmal");
  // At most one command is left here, so the first of the set is the one given. Positions without
  // a command mean a distance.
  o.command = commands.empty() ? Command::kDistance : *commands.begin();
  // The message names the first of the three that was given, in the order long path, no wait,
  // timeout.
  if ((o.long_path || o.no_wait || o.timeout) && o.command != Command::kRotate)
    return fail(std::string(o.long_path ? "--long-path"
                            : o.no_wait ? "--no-wait"
                                        : "--timeout") +
                " gilt nur mit --rotate");
  if (o.timeout && o.no_wait) return fail("--timeout gilt nur ohne --no-wait");
  // --rotator alone: the full screen, with the rotator's keys.
  if (o.rotator && commands.empty() && o.operands.empty()) {
    // Operands have been ruled out by the condition above, so only options can be in the way here.
    // With a position but no command, as in "--rotator ADRESSE JO61", the command is kDistance and
    // the check after this block refuses it.
    if (others) return fail("mit --rotator allein beginnt das Vollbild: keine weiteren Optionen");
    o.command = Command::kScreen;
    return p;
  }
  if (o.rotator && o.command != Command::kRotate)
    return fail("--rotator gilt nur mit --rotate oder allein (für das Vollbild)");

  const bool lists = o.command == Command::kNear || o.command == Command::kFind;
  if (o.digi && !lists && o.command != Command::kImport)
    return fail("--digi gilt nur mit --near, --find und --import");
  const bool edi = o.command == Command::kEdi;
  if (o.fix && o.command != Command::kCheck && !edi)
    return fail("--fix gilt nur mit --check und --edi");
  // For --edi and --check the option concerns only the copy DATEI.neu, which is not written
  // without --fix.
  if (o.force && edi && !o.fix) return fail("--force gilt mit --edi nur zusammen mit --fix");
  if (o.force && o.command == Command::kCheck && !o.fix)
    return fail("--force gilt mit --check nur zusammen mit --fix");
  if ((o.force && !edi && o.command != Command::kImport && o.command != Command::kCheck) ||
      (!o.columns.empty() && o.command != Command::kImport))
    return fail(o.force ? "--force gilt nur mit --import, --check --fix und --edi --fix"
                        : "--columns gilt nur mit --import");
  if (edi && o.format != Format::kText) return fail("--edi schreibt nur Text");
  // Lists the commands that refuse the option, which leaves distances, --pairs and --near. A new
  // command accepts --wgs84 unless it is added here, whereas the check for --points below names
  // the commands that allow it.
  if (o.wgs84 && (o.command == Command::kFind || o.command == Command::kCheck ||
                  o.command == Command::kImport || o.command == Command::kRotate || edi ||
                  o.command == Command::kConvert))
    return fail("--wgs84 gilt nur für Entfernungen, --pairs und --near");
  if (o.points && o.command != Command::kDistance && o.command != Command::kPairs)
    return fail("--points gilt nur für Entfernungen und --pairs");
  const bool chirp = o.format == Format::kChirp;
  if (chirp && !lists) return fail("--format chirp gilt nur mit --near und --find");
  // --near alone takes --wgs84, so this case needs a check of its own.
  if (chirp && o.wgs84) return fail("--wgs84 gilt nicht mit --format chirp");
  if (o.first && !chirp) return fail("--first gilt nur mit --format chirp");
  if (o.limit && o.command != Command::kNear) return fail("--limit gilt nur mit --near");

  // The options fit the command by now; what is left is the number of operands and, for --near,
  // their meaning.
  switch (o.command) {
    case Command::kDistance:
    case Command::kRotate:
      if (o.operands.empty() || o.operands.size() > 2)
        return fail(o.operands.empty() ? "keine Position angegeben" : "mehr als zwei Positionen");
      break;
    case Command::kNear:
      if (o.operands.size() > 1) return fail("--near nimmt nur einen Umkreis in km");
      if (o.operands.size() == 1) {
        // The radius is an operand because --near takes its value optionally and as a separate
        // word. In "--near -5" the sign has been put back by now, so the value is refused and not
        // read as 5.
        const auto v = number(o.operands[0]);
        if (!v || !(*v > 0) || *v > 20040)
          return fail("Umkreis \"" + quoted(o.operands[0]) +
                      "\": erlaubt sind mehr als 0 bis 20040 km");
        o.radius = *v;
        // The word has been used up as the radius; left in place it would still count as an
        // operand. Without a radius on the line o.radius is not touched.
        o.operands.clear();
      }
      break;
    case Command::kFind:
      if (o.find_text.empty()) return fail("--find braucht einen Text");
      if (!o.operands.empty()) return fail("--find nimmt keine Positionen");
      break;
    case Command::kEdi:
      if (o.operands.empty()) return fail("--edi braucht eine Datei");
      break;
    case Command::kConvert:
      if (o.operands.empty()) return fail("--convert braucht eine Position");
      break;
    case Command::kPairs:
    case Command::kImport:
      // --pairs reads standard input and --import has its file as the option's value, so a word
      // left over belongs to neither: "--import a.csv b.csv" is refused and names b.csv.
      if (!o.operands.empty()) return fail("\"" + quoted(o.operands[0]) + "\" passt hier nicht");
      break;
    // Of the commands that get this far only --check has no case: it takes any number of files,
    // and check() puts in the three standard ones when there are none.
    default: break;
  }
  return p;
}

}  // namespace qth::cli
