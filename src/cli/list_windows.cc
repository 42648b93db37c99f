#include "cli/list_windows.h"

#include <algorithm>

#include "import/layout.h"

namespace qth::cli {

namespace {

constexpr std::size_t kRead = std::size_t{1} << 20;

// Whether the line that the LF at w[lf] ends holds more than blanks.
bool ends_filled_line(std::string_view w, std::size_t lf) {
  std::size_t i = lf;
  if (i > 0 && w[i - 1] == '\r') --i;
  for (; i > 0; --i) {
    const char c = w[i - 1];
    if (c == '\r' || c == '\n') return false;
    if (c != ' ' && c != '\t' && c != '\x1a') return true;
  }
  return false;
}

std::size_t line_ends(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    n += s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'));
  return n;
}

// A list or a table, window by window, as the check and the mend read it.
class ListPass {
 public:
  ListPass(ReadFile& f, bool table, std::size_t size) : f_(f), windows_(f, size), table_(table) {
    f_.seek(0);
  }

  // The next window to check or mend, with the number of its first line.
  bool next(std::string& window, std::size_t& first_line) {
    const bool first = first_;
    first_ = false;
    if (table_) {
      if (!first) return false;
      first_line = 1;
      window.clear();
      char buf[1 << 16];
      while (const std::size_t n = f_.read(buf, sizeof buf)) window.append(buf, n);
      return static_cast<bool>(f_.status());
    }
    std::string bytes;
    // An empty file is checked too, as one empty window.
    if (!windows_.next(bytes, first_line) && (!first || !f_.status())) return false;
    later_ = !first;
    window = later_ ? std::string(importer::kStationTitle) + bytes : std::move(bytes);
    return true;
  }

  // A message on the window as one on the file; false for one on the
  // header a later window was given (the first window told it already).
  bool renumber(importer::Message& m, std::size_t first_line) const {
    if (!later_) return true;
    if (m.line <= 1) return false;
    m.line += first_line - 2;
    return true;
  }

  // The mended window's bytes for the copy: a later window's without the
  // header it was given; false when it does not start with that header.
  bool mended(std::string_view& bytes) const {
    if (!later_) return true;
    if (!bytes.starts_with(importer::kStationTitle)) return false;
    bytes.remove_prefix(importer::kStationTitle.size());
    return true;
  }

 private:
  ReadFile& f_;
  LineWindows windows_;
  bool table_, first_ = true, later_ = false;
};

}  // namespace

bool LineWindows::next(std::string& window, std::size_t& first_line) {
  window.swap(carry_);
  carry_.clear();
  first_line = line_;
  bool header = !first_;
  std::size_t tx_from = 0, lf_from = 0;  // where the searches go on
  std::size_t cut = 0;
  for (;;) {
    if (!header) {
      const std::size_t tx = window.find("TX:", tx_from);
      if (tx != std::string::npos) {
        header = true;
        lf_from = tx + 3;
      } else {
        tx_from = window.size() < 2 ? 0 : window.size() - 2;
      }
    }
    if (header) {
      std::size_t at = std::max(lf_from, size_ - 1);
      while ((at = window.find('\n', at)) != std::string::npos && !ends_filled_line(window, at))
        ++at;
      if (at != std::string::npos) {
        cut = at + 1;
        break;
      }
      lf_from = std::max(lf_from, window.size());
    }
    if (end_) {
      cut = window.size();
      break;
    }
    const std::size_t had = window.size();
    window.resize(had + kRead);
    const std::size_t got = f_.read(window.data() + had, kRead);
    window.resize(had + got);
    end_ = got < kRead;
  }
  carry_.assign(window, cut);
  window.resize(cut);
  line_ += line_ends(window);
  first_ = false;
  return !window.empty();
}

bool check_in_windows(ReadFile& f, bool table, std::optional<std::string_view> channel_table,
                      const std::function<void(const importer::Message&)>& fault,
                      std::size_t window) {
  ListPass pass(f, table, window);
  std::string bytes;
  std::size_t first_line = 0;
  bool fine = true;
  while (pass.next(bytes, first_line)) {
    const importer::CheckResult r = table ? importer::check_channel_table(bytes)
                                          : importer::check_station_list(bytes, channel_table);
    for (importer::Message m : r.faults)
      if (pass.renumber(m, first_line)) fault(m);
    fine = fine && r.ok();
  }
  return fine;
}

Mended mend_in_windows(ReadFile& f, bool table, const std::function<void(std::string_view)>& write,
                       const std::function<void(const importer::Message&)>& change,
                       std::size_t window) {
  ListPass pass(f, table, window);
  Mended m;
  std::string bytes;
  std::size_t first_line = 0;
  while (pass.next(bytes, first_line)) {
    const importer::FixResult r =
        table ? importer::fix_channel_table(bytes) : importer::fix_station_list(bytes);
    m.records_in += r.records_in;
    m.records_out += r.records_out;
    for (importer::Message c : r.changes)
      if (pass.renumber(c, first_line)) {
        m.any_change = true;
        change(c);
      }
    std::string_view copy = r.bytes;
    if (!pass.mended(copy)) m.whole = false;
    if (m.whole) write(copy);
  }
  return m;
}

}  // namespace qth::cli
