/*
 * Runs one command from its arguments to an exit status. Options are parsed first, and a wrong one
 * ends the command before any settings are read; help and version are answered next, without the
 * settings too. The other commands get options, streams and settings together in one Context.
 * After each of these outcomes run flushes the output and lets a write fault override the status.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/fd_stream.h"
#include "cli/options.h"
#include "core/cp437.h"
#include "core/program_dir.h"
#include "core/version.h"

namespace qth::cli {

namespace {

int run_command(const std::vector<std::string>& args, const std::string& program_dir, Streams& io,
                SaveOps* save_ops) {
  const Parsed parsed = parse_options(args, io.charset);
  if (!parsed.error.empty()) {
    io.err << "qthcalc: " << in_charset(parsed.error, io.charset) << '\n'
           << in_charset(kUsage, io.charset);
    return 2;
  }
  const Options& o = parsed.options;
  if (o.command == Command::kHelp) {
    io.out << in_charset(kHelp, io.charset);
    return 0;
  }
  if (o.command == Command::kVersion) {
    io.out << in_charset(std::string("qthcalc ") + kVersion + " (Stand " + kReleaseDate + ")\n" +
                             kCopyright +
                             "\nLizenz MIT: freie Software ohne jede Gewährleistung.\n",
                         io.charset);
    return 0;
  }
  // cfg keeps the result of the read, so that a command can tell stored values from start values;
  // a failed read does not end the run here.
  FileStatus cfg;
  Settings settings = load_settings(program_dir, &cfg);
  Context ctx{o, io, program_dir, settings, save_ops, cfg};
  switch (o.command) {
    case Command::kDistance: return distance(ctx);
    case Command::kPairs: return pairs(ctx);
    case Command::kConvert: return convert(ctx);
    case Command::kNear:
    case Command::kFind: return stations(ctx);
    case Command::kCheck: return check(ctx);
    case Command::kImport: return import(ctx);
    case Command::kRotate: return rotate(ctx);
    case Command::kEdi: return edi_logs(ctx);
    default: return 2;
  }
}

}  // namespace

int run(const std::vector<std::string>& args, const std::string& program_dir, Streams io,
        SaveOps* save_ops) {
  const int status = run_command(args, program_dir, io, save_ops);
  // A command ends at its first failed write; the fault is told here.
  io.out.flush();
  // Buffered text may fail only when it is flushed, so the stream is tested after the flush. The 1
  // replaces the command's own status, even a 0.
  if (!io.out) {
    io.err << "qthcalc: "
           << in_charset("Standardausgabe: Schreibfehler" + stream_fault(io.out), io.charset)
           << '\n';
    return 1;
  }
  return status;
}

}  // namespace qth::cli
