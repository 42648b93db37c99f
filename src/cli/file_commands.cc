// --check and --import: the station lists and the channel table as files.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/list_windows.h"
#include "core/atomic_file.h"
#include "core/printable.h"
#include "core/read_file.h"
#include "import/import.h"

namespace qth::cli {

namespace {

struct WholeFile {
  FileStatus status;
  std::string bytes;  // empty unless the status holds no fault
};

// The whole file, or why it cannot be read (a FIFO is no regular file, as
// for the program, and is never waited for).
WholeFile read_whole(const std::string& path) {
  ReadFile f;
  WholeFile whole{f.open(path), {}};
  if (!whole.status) return whole;
  char buf[1 << 16];
  for (;;) {
    const std::size_t n = f.read(buf, sizeof buf);
    whole.bytes.append(buf, n);
    if (n < sizeof buf) break;
  }
  whole.status = f.status();
  if (!whole.status) whole.bytes.clear();
  return whole;
}

// Looks at the entry itself and doesn't follow a symbolic link, so a dangling link or a FIFO
// exists here although read_whole returns nullopt for it. import depends on this difference.
bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() !=
             std::filesystem::file_type::not_found &&
         !ec;
}

std::string base_name(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// Names a neighbour of path: "data/relais.dat" with "kanal.txt" gives "data/kanal.txt", and a bare
// "relais.dat" gives just "kanal.txt".
std::string beside(const std::string& path, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  return (dir.empty() ? std::filesystem::path(name) : dir / name).string();
}

// "FILE:LINE: text", or "FILE: text" for the file as a whole.
std::string located(const Context& ctx, const std::string& file, const importer::Message& m) {
  std::string s = ctx.shown(file) + ":";
  if (m.line > 0) s += std::to_string(m.line) + ":";
  return s + " " + m.text;
}

// "1 Station", "2 Stationen".
std::string count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Which column fed which field, and which were not used, on the header's
// line: a column the import does not know must never go unnoticed.
void report_columns(Context& ctx, const std::string& csv, const importer::ImportResult& r) {
  std::string unused;
  for (const importer::ColumnUse& c : r.columns) {
    const std::string name = "„" + escape_controls(c.name) + "“";
    if (c.field == importer::Field::kIgnore) {
      unused += (unused.empty() ? "" : ", ") + name;
      continue;
    }
    const bool frequency = c.field == importer::Field::kOutput ||
                           c.field == importer::Field::kInput ||
                           c.field == importer::Field::kOffset;
    ctx.complain(located(
        ctx, csv,
        {r.header_line, "Spalte " + name + " → " + std::string(importer::field_label(c.field)) +
                            (frequency ? " in " + std::string(importer::unit_name(c.unit)) : "")}));
  }
  if (!unused.empty())
    ctx.complain(located(ctx, csv, {r.header_line, "nicht verwendet: " + unused}));
}

// The lines of --fix that tell what was changed, kept until the copy is in
// place: in memory while they are few, beyond that in a temporary file.
class ChangeLog {
 public:
  ChangeLog() = default;
  ~ChangeLog() {
    if (spill_ != nullptr) std::fclose(spill_);
  }
  ChangeLog(const ChangeLog&) = delete;
  ChangeLog& operator=(const ChangeLog&) = delete;

  void add(const std::string& line) {
    any_ = true;
    held_ += line;
    if (held_.size() < kHeld) return;
    if (spill_ == nullptr) spill_ = std::tmpfile();
    if (spill_ != nullptr && std::fwrite(held_.data(), 1, held_.size(), spill_) == held_.size())
      held_.clear();
  }
  bool empty() const { return !any_; }
  void print(Context& ctx) {
    if (spill_ != nullptr) {
      std::rewind(spill_);
      std::string piece(kHeld, '\0');
      std::string line;
      // In whole lines, each told as it was added.
      while (const std::size_t n = std::fread(piece.data(), 1, piece.size(), spill_)) {
        line.append(piece, 0, n);
        const std::size_t end = line.rfind('\n') + 1;
        ctx.print(line.substr(0, end));
        line.erase(0, end);
      }
      ctx.print(line);
    }
    ctx.print(held_);
  }

 private:
  static constexpr std::size_t kHeld = std::size_t{1} << 20;
  std::string held_;
  std::FILE* spill_ = nullptr;
  bool any_ = false;
};

}  // namespace

std::string fault_text(const FileStatus& status) {
  switch (status.fault) {
    case FileFault::kNone: break;
    case FileFault::kMissing: return "nicht vorhanden";
    case FileFault::kNotRegular: return "ist keine reguläre Datei";
    case FileFault::kNoPermission: return "keine Leseberechtigung";
    case FileFault::kReadError: return "Lesefehler: " + std::string(std::strerror(status.error));
  }
  return {};
}

int check(Context& ctx) {
  const Options& o = ctx.options;
  std::vector<std::string> files = o.operands;
  if (files.empty())
    files = {ctx.path("relais", "dat"), ctx.path("digi", "dat"), ctx.path("kanal", "txt")};
  bool all_fine = true;
  SaveOps real;
  SaveOps& ops = ctx.save_ops != nullptr ? *ctx.save_ops : real;
  for (const std::string& file : files) {
    ReadFile f;
    if (const FileStatus opened = f.open(file); !opened) {
      ctx.complain(ctx.shown(file) + ": " + fault_text(opened));
      all_fine = false;
      continue;
    }
    // A channel table or a station list by what it holds ("kanal.txt.neu"
    // is a table), by its name where its lines do not tell.
    std::string head(std::size_t{1} << 16, '\0');
    head.resize(f.read(head.data(), head.size()));
    f.seek(0);
    const auto kind = importer::kind_by_content(head);
    const bool table = kind ? *kind == importer::FileKind::kChannelTable
                            : base_name(file).starts_with("kanal.txt");
    std::optional<WholeFile> kanal;
    bool kanal_missing = false;
    if (!table) {
      const std::string kanal_path = beside(file, "kanal.txt");
      kanal = read_whole(kanal_path);
      if (!kanal->status) {
        // Without its table every station would show no frequency.
        ctx.print(located(ctx, file,
                          {0, ctx.shown(kanal_path) + " " + fault_text(kanal->status) +
                                  " – jede Station zeigte „Es war keine Frequenz-Angabe "
                                  "für den Kanal zu finden!“"}) +
                  "\n");
        kanal_missing = true;
      }
    }
    const bool fine = check_in_windows(
        f, table,
        kanal && kanal->status ? std::optional<std::string_view>(kanal->bytes) : std::nullopt,
        [&](const importer::Message& m) { ctx.print(located(ctx, file, m) + "\n"); });
    if (!f.status()) {
      ctx.complain(ctx.shown(file) + ": " + fault_text(f.status()));
      all_fine = false;
      continue;
    }
    if (fine && !kanal_missing) continue;
    all_fine = false;
    if (fine) continue;  // nothing in the file itself to mend
    if (!o.fix) continue;
    // The copy is written as the windows are mended; what was changed is
    // told once it is in place.
    const std::string copy = file + ".neu";
    NewFile out(copy, ops);
    ChangeLog changes;
    const Mended mended = mend_in_windows(
        f, table, [&](std::string_view bytes) { out.write(bytes); },
        [&](const importer::Message& m) { changes.add(located(ctx, copy, m) + "\n"); });
    if (!f.status()) {
      ctx.complain(ctx.shown(file) + ": " + fault_text(f.status()));
      continue;
    }
    if (!mended.any_change) {
      ctx.print(ctx.shown(file) + ": nichts, was sich berichtigen ließe\n");
      continue;
    }
    if (mended.records_out < mended.records_in) {
      ctx.complain(ctx.shown(file) + ": die Berichtigung hätte " +
                   std::to_string(mended.records_out) + " statt " +
                   std::to_string(mended.records_in) + " Datensätze; keine Kopie geschrieben");
      continue;
    }
    if (!mended.whole) {
      ctx.complain(ctx.shown(copy) + ": läßt sich nicht schreiben");
      continue;
    }
    // The copy is a new file: never written through a link, and over an
    // existing one only with --force.
    const NewFile::Placed placed = out.place(o.force);
    if (placed == NewFile::Placed::kExists) {
      ctx.complain("\"" + ctx.shown(copy) + "\" gibt es schon; mit --force wird sie ersetzt");
      continue;
    }
    if (placed == NewFile::Placed::kFailed) {
      ctx.complain(ctx.shown(copy) + ": läßt sich nicht schreiben");
      continue;
    }
    changes.print(ctx);
    ctx.print(ctx.shown(copy) + ": berichtigte Kopie geschrieben\n");
  }
  if (all_fine)
    ctx.print(files.size() == 1 ? "Die Datei ist in Ordnung.\n"
                                : "Alle Dateien sind in Ordnung.\n");
  return all_fine ? 0 : 1;
}

int import(Context& ctx) {
  const Options& o = ctx.options;
  importer::ImportOptions options;
  options.kind = o.digi ? importer::ListKind::kDigipeaters : importer::ListKind::kRepeaters;
  if (!o.columns.empty()) {
    importer::ColumnMappings m = importer::parse_column_mappings(o.columns);
    if (!m.error.empty()) {
      ctx.complain("--columns: " + m.error);
      ctx.io.err << in_charset(kUsage, ctx.io.charset);
      return 2;
    }
    options.columns = std::move(m.mappings);
  }
  const WholeFile csv = read_whole(o.import_csv);
  if (csv.status.fault == FileFault::kMissing) {
    ctx.complain("Datei \"" + ctx.shown(o.import_csv) + "\" nicht vorhanden");
    return 1;
  }
  if (!csv.status) {
    ctx.complain(ctx.shown(o.import_csv) + ": " + fault_text(csv.status));
    return 1;
  }
  if (ctx.program_dir.empty()) {
    ctx.complain("der Programmordner (mit der Programmdatei qthcalc) ist nicht zu finden");
    return 1;
  }
  const std::string list_path = ctx.path(o.digi ? "digi" : "relais", "dat");
  const std::string table_path = ctx.path("kanal", "txt");
  if (exists(list_path) && !o.force) {
    ctx.complain("\"" + ctx.shown(list_path) + "\" gibt es schon; mit --force wird sie ersetzt");
    return 1;
  }
  const WholeFile old_table = read_whole(table_path);
  if (!old_table.status && exists(table_path)) {
    const FileFault f = old_table.status.fault;
    // A dangling link counts as no ordinary file.
    if (f == FileFault::kMissing || f == FileFault::kNotRegular)
      ctx.complain("\"" + ctx.shown(table_path) + "\" ist keine gewöhnliche Datei");
    else
      ctx.complain(ctx.shown(table_path) + ": " + fault_text(old_table.status));
    return 1;
  }
  const importer::ImportResult r = importer::import_csv(csv.bytes, options, old_table.bytes);
  report_columns(ctx, o.import_csv, r);
  for (const importer::Message& m : r.messages)
    ctx.complain(located(ctx, m.about_table ? table_path : o.import_csv, m));
  if (r.refused) {
    ctx.complain(ctx.shown(o.import_csv) + ": nichts geschrieben");
    return 1;
  }
  if (r.counts.records == 0) {
    ctx.complain(ctx.shown(o.import_csv) + ": keine Station zu übernehmen; nichts geschrieben");
    return 1;
  }
  SaveOps real;
  SaveOps& ops = ctx.save_ops != nullptr ? *ctx.save_ops : real;
  // Both files are written beside their places before either is put in
  // place, so that one that cannot be written leaves both as they were.
  // The channel table goes in first: the new list never names a channel
  // that is not there yet.
  const bool table_changed = !old_table.status || old_table.bytes != r.channel_table;
  Replacement table(table_path, ops), list(list_path, ops);
  const std::string_view table_bytes(r.channel_table), list_bytes(r.station_list);
  if (table_changed && !table.prepare(std::span(&table_bytes, 1))) {
    ctx.complain("\"" + ctx.shown(table_path) + "\" läßt sich nicht schreiben; nichts geändert");
    return 1;
  }
  if (!list.prepare(std::span(&list_bytes, 1))) {
    ctx.complain("\"" + ctx.shown(list_path) + "\" läßt sich nicht schreiben; nichts geändert");
    return 1;
  }
  if (table_changed && !table.commit()) {
    ctx.complain("\"" + ctx.shown(table_path) + "\" läßt sich nicht ersetzen; nichts geändert");
    return 1;
  }
  if (!list.commit()) {
    ctx.complain("\"" + ctx.shown(list_path) + "\" läßt sich nicht ersetzen" +
                 (table_changed ? "; kanal.txt ist schon ergänzt" : ""));
    return 1;
  }
  ctx.print(ctx.shown(list_path) + ": " + count(r.counts.records, "Station", "Stationen") +
            (r.counts.skipped
                 ? ", " + count(r.counts.skipped, "Zeile ausgelassen", "Zeilen ausgelassen")
                 : "") +
            "\n");
  ctx.print(ctx.shown(table_path) + ": " +
            count(r.counts.channels_added, "Kanal ergänzt", "Kanäle ergänzt") +
            (r.counts.channels_known
                 ? ", " + std::to_string(r.counts.channels_known) + " schon vorhanden"
                 : "") +
            "\n");
  return r.counts.skipped > 0 || r.counts.channel_conflicts > 0 ? 1 : 0;
}

}  // namespace qth::cli
