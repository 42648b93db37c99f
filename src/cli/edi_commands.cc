// --edi: contest logs in the EDI format, each contact's points recomputed
// by the contest points rule, and with --fix a mended copy beside each.
#include <sys/stat.h>

#include <string>

#include "cli/commands.h"
#include "core/atomic_file.h"
#include "core/printable.h"
#include "core/read_file.h"
#include "edi/edi.h"

namespace qth::cli {

namespace {

// "FILE:LINE: text", or "FILE: text" for the log as a whole.
std::string located(const Context& ctx, const std::string& file, const edi::Message& m) {
  std::string s = ctx.shown(file) + ":";
  if (m.line > 0) s += std::to_string(m.line) + ":";
  return s + " " + m.text + "\n";
}

std::string count(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// lstat looks at the entry itself, so a symbolic link whose target is gone still counts as
// existing. Any failure of the call counts as no entry, which only means that the early message is
// left out.
bool entry_exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Writes FILE.neu from the log, read again from its start. False when no
// copy was placed (the reason is told).
bool write_copy(Context& ctx, const std::string& file, ReadFile& log, const edi::Summary& s,
                SaveOps& ops) {
  const std::string copy = file + ".neu";
  const std::string shown = ctx.shown(copy);
  // Told before the work where it is plain; placing the copy checks again.
  if (!ctx.options.force && entry_exists(copy)) {
    ctx.complain("\"" + shown + "\" gibt es schon; mit --force wird sie ersetzt");
    return false;
  }
  NewFile out(copy, ops);
  if (!out.ok()) {
    ctx.complain(shown + ": läßt sich nicht anlegen");
    return false;
  }
  // The check has already read this log to its end, so without going back the copy would start
  // from there.
  log.seek(0);
  const std::string error =
      edi::write_fixed([&](char* dst, std::size_t n) { return log.read(dst, n); }, s,
                       [&](std::string_view piece) { return out.write(piece); },
                       [&](const edi::Message& m) { ctx.print(located(ctx, copy, m)); });
  // The read status is asked before error, so that a failed read is told with its own reason. Both
  // returns leave before place is called, so no copy is placed from a log that was read or mended
  // only in part.
  if (!log.status()) {
    ctx.complain(ctx.shown(file) + ": " + fault_text(log.status()) + "; nichts geschrieben");
    return false;
  }
  if (!error.empty()) {
    ctx.complain(shown + ": " + error + "; nichts geschrieben");
    return false;
  }
  // kExists can still come up without --force, as the name may have been taken since the check at
  // the top.
  switch (out.place(ctx.options.force)) {
    case NewFile::Placed::kPlaced: break;
    case NewFile::Placed::kExists:
      ctx.complain("\"" + shown + "\" gibt es schon; mit --force wird sie ersetzt");
      return false;
    case NewFile::Placed::kFailed:
      ctx.complain(shown + ": läßt sich nicht schreiben; nichts geschrieben");
      return false;
  }
  // With 5 findings of which 3 are fixable, the line ends in "nicht berichtigt: 2 Befunde". The
  // subtraction is reached only where findings is the larger, so it cannot go below zero.
  ctx.print(shown + ": berichtigte Kopie geschrieben" +
            (s.findings > s.fixable
                 ? "; nicht berichtigt: " +
                       count(static_cast<long long>(s.findings - s.fixable), "Befund", "Befunde")
                 : std::string()) +
            "\n");
  return true;
}

}  // namespace

// Returns 0 only if every log could be read, is EDI and agrees; a bad one does not stop the rest.
// A mended copy does not turn the 1 into 0, as the log itself still disagrees, so the result of
// write_copy is not needed.
int edi_logs(Context& ctx) {
  SaveOps real;
  SaveOps& ops = ctx.save_ops != nullptr ? *ctx.save_ops : real;
  bool all_agree = true;
  for (const std::string& file : ctx.options.operands) {
    const std::string shown = ctx.shown(file);
    ReadFile log;
    const FileStatus opened = log.open(file);
    if (!opened) {
      ctx.complain(shown + ": " + fault_text(opened));
      all_agree = false;
      continue;
    }
    const edi::Summary s =
        edi::check_log([&](char* dst, std::size_t n) { return log.read(dst, n); },
                       [&](const edi::Message& m) { ctx.print(located(ctx, file, m)); });
    // Asked before the summary is used, which after a failed read cannot speak for the whole log.
    // Messages printed up to then stay on the output.
    if (!log.status()) {
      ctx.complain(shown + ": " + fault_text(log.status()));
      all_agree = false;
      continue;
    }
    if (!s.edi) {
      all_agree = false;
      continue;
    }
    std::string figures = count(static_cast<long long>(s.records), "Eintrag", "Einträge") + ", " +
                          count(static_cast<long long>(s.contacts), "Verbindung", "Verbindungen");
    if (s.points_checked) figures += ", " + count(s.points, "Punkt", "Punkte");
    if (s.agrees()) {
      ctx.print(shown + ": stimmt (" + figures + ")\n");
      continue;
    }
    all_agree = false;
    ctx.print(shown + ": " + count(static_cast<long long>(s.findings), "Befund", "Befunde") + " (" +
              figures + ")\n");
    if (!ctx.options.fix) continue;
    // A reason in unfixable rules out the copy even where some findings are fixable, so it is
    // asked first.
    if (!s.unfixable.empty())
      ctx.print(shown + ": keine berichtigte Kopie: " + s.unfixable + "\n");
    else if (s.fixable == 0)
      ctx.print(shown + ": nichts, was sich berichtigen ließe\n");
    else
      write_copy(ctx, file, log, s, ops);
  }
  return all_agree ? 0 : 1;
}

}  // namespace qth::cli
