/*
 * Adds the channels used by an import to the text of an existing channel table, leaving the lines
 * already there as they are. Calls to use() and expect() only collect; finish() comes last,
 * compares each use with the table and with the lines planned before it, and either plans a new
 * line or reports a conflict. The planned lines are ordered by placement(), appended, and looked
 * up again in the finished text, because the lookup can hit a key inside another line. The table
 * is held split in two, with a closing Ctrl-Z apart from the rest.
 */
#include "import/channel_update.h"

#include <algorithm>
#include <set>

#include "core/channel_line.h"
#include "import/layout.h"
#include "import/text.h"

namespace qth::importer {

namespace {

// Blanks only, no tabs; the result is a view into s.
std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The name column of a table line, as the lookup compares it.
std::string name_of(std::string_view line) {
  return upper_ascii(trim(field(line, channel_line::kName)));
}

std::string rx_tx(Hz rx, Hz tx) {
  return "RX " + format_mhz(rx) + " / TX " + format_mhz(tx, channel_line::kTx.width);
}

// The searched part of a table line for a message, runs of blanks as one.
std::string shown(std::string_view line) {
  std::string s;
  for (char c : trim(field(line, channel_line::kShown)))
    if (c != ' ' || s.empty() || s.back() != ' ') s.push_back(c);
  return quoted_cp437(s);
}

}  // namespace

// Brings the table into a form that finish() can append to: it has a "TX:" heading, two bytes
// after it, and no Ctrl-Z at its end.
ChannelUpdate::ChannelUpdate(std::string_view existing, std::vector<Message>& messages,
                             ImportCounts& counts)
    : messages_(messages), counts_(counts), head_(existing) {
  if (head_.empty()) head_ = "Kanaltabelle\r\n" + std::string(kTableTitle);
  std::size_t at = head_.find("TX:");
  if (at == std::string::npos) {
    head_.insert(0, kTableTitle);
    // Searched again because the inserted title moved everything; the title has to contain "TX:"
    // for this to find it.
    at = head_.find("TX:");
    messages_.push_back({0, "kein Kopf mit „TX:“ – eine Kopfzeile wird vorangestellt", true});
  }
  // The program skips the two bytes after "TX:" whatever they are.
  if (head_.size() < at + 5) {
    while (head_.size() < at + 5) head_.push_back(head_.size() == at + 3 ? '\r' : '\n');
    messages_.push_back({0, "endet mit „TX:“ – das Zeilenende wird angefügt", true});
  }
  start_ = at + 5;
  // Taken off so that new lines go before the mark; finish() puts it back. The size test keeps the
  // two skipped bytes from being cut.
  if (head_.size() > start_ && head_.back() == '\x1a') {
    tail_ = "\x1a";
    head_.pop_back();
  }
}

// No pair unless both frequencies can be read, so a damaged line never compares equal to a wanted
// pair.
std::optional<ChannelUpdate::Pair> ChannelUpdate::pair_of(std::string_view line) {
  const auto rx = parse_mhz(field(line, channel_line::kRx));
  const auto tx = parse_mhz(field(line, channel_line::kTx));
  if (!rx || !tx) return std::nullopt;
  return Pair{*rx, *tx};
}

// The order of the calls matters: the first use of a key sets the frequencies, and later uses are
// compared with it.
void ChannelUpdate::use(const std::string& key, Hz rx, Hz tx, bool derived, std::size_t line) {
  // As the table line will hold them, so that a second import compares equal.
  const Pair freq{parse_mhz(format_mhz(rx)).value_or(rx),
                  parse_mhz(format_mhz(tx, channel_line::kTx.width)).value_or(tx)};
  uses_.push_back({key, freq, derived, line});
}

// For a channel named without a frequency: it plans no line, and finish() only reports it if the
// final table lacks it.
void ChannelUpdate::expect(const std::string& key, std::size_t line) {
  uses_.push_back({key, std::nullopt, false, line});
}

void ChannelUpdate::conflict(std::size_t line, std::string text) {
  ++counts_.channel_conflicts;
  messages_.push_back({line, std::move(text)});
}

std::string ChannelUpdate::finish() {
  std::set<std::string> keys;
  for (const Use& u : uses_) keys.insert(u.key);
  // Offsets into head_. These and the views taken below hold only while head_ stays unchanged, so
  // the new table is built in a copy.
  const auto hits = find_channels(head_, keys);
  const LineNumbers head_lines(head_);
  // The table's lines by name, for channels the lookup cannot reach.
  std::map<std::string, std::pair<std::size_t, std::string_view>> by_name;
  for (const TextLine& l : split_lines(head_, start_, head_lines.at(start_)))
    if (!trim(l.text).empty()) by_name.emplace(name_of(l.text), std::pair(l.number, l.text));

  auto describe = [](std::size_t number, std::string_view text) {
    std::string s = "kanal.txt Zeile " + std::to_string(number) + " " + shown(text);
    if (const auto p = pair_of(text)) s += " mit " + rx_tx(p->rx, p->tx);
    return s;
  };
  for (const Use& u : uses_) {
    if (!u.freq) continue;
    const Pair want = *u.freq;
    const std::string name = quoted_cp437(trim(u.key));
    const std::string ours = rx_tx(want.rx, want.tx);
    // Asked before the table: a key planned by an earlier use gets no second line, and differing
    // frequencies are reported against that use.
    if (const auto it = planned_index_.find(u.key); it != planned_index_.end()) {
      const Planned& p = planned_[it->second];
      if (p.freq != want)
        conflict(u.line, (u.derived ? "Kanalname " + name + " ist nicht eindeutig: "
                                    : "Kanal " + name + ": ") +
                             "CSV-Zeile " + std::to_string(p.csv_line) + " trägt ihn schon mit " +
                             rx_tx(p.freq.rx, p.freq.tx) + " ein, diese Zeile hat " + ours +
                             " – die Station zeigt die Frequenzen der ersten");
      continue;
    }
    if (const auto hit = hits.find(u.key); hit != hits.end()) {
      const std::string_view text =
          std::string_view(head_).substr(hit->second, channel_line::kSize);
      const std::size_t number = head_lines.at(hit->second);
      if (pair_of(text) == want) {
        // known_ makes a channel count once, however many uses name it.
        if (known_.emplace(u.key, true).second) ++counts_.channels_known;
      } else if (name_of(text) == trim(u.key)) {
        conflict(u.line, "Kanal " + name + " steht in " + describe(number, text) +
                             ", die CSV hat " + ours + " – die vorhandene Zeile bleibt");
      } else {
        conflict(u.line, "Kanal " + name + " wird von " + describe(number, text) +
                             " verdeckt – die Station zeigt deren Frequenzen, " + ours +
                             " wurde nicht eingetragen");
      }
      continue;
    }
    // The line exists, but the lookup did not reach it. Adding a second one would duplicate the
    // name, so this is only reported.
    if (const auto same = by_name.find(std::string(trim(u.key))); same != by_name.end()) {
      const auto [number, text] = same->second;
      if (pair_of(text) == want)
        conflict(u.line, "Kanal " + name + " steht in kanal.txt Zeile " + std::to_string(number) +
                             ", wird dort vom Programm aber nicht gefunden – kanal.txt prüfen");
      else
        conflict(u.line, "Kanal " + name + " steht in " + describe(number, text) +
                             ", die CSV hat " + ours + " – die vorhandene Zeile bleibt");
      continue;
    }
    const std::string table_line =
        channel_line::make(trim(u.key), format_mhz(want.rx),
                           format_mhz(want.tx, channel_line::kTx.width)) +
        "\r\n";
    // The index is taken before the push, so it is that of the new entry.
    planned_index_[u.key] = planned_.size();
    planned_.push_back({u.key, table_line, want, u.line});
  }

  std::string table = head_;
  std::size_t first = table.size();
  const std::vector<std::size_t> order = placement();
  if (!planned_.empty()) {
    // Without a line end the first new line would run on from the last old one. A lone CR gets
    // only its LF. Nothing is needed when no line follows the heading.
    if (table.size() > start_ && table.back() != '\n') {
      table += table.back() == '\r' ? "\n" : "\r\n";
      messages_.push_back({0, "die letzte Zeile hat kein Zeilenende – CR LF wird angefügt", true});
    }
    first = table.size();
    for (std::size_t i : order) table += planned_[i].line;
  }
  table += tail_;
  counts_.channels_added = planned_.size();

  // The same keys again, now in the finished text, to see whether each new line is the one the
  // lookup arrives at.
  const auto final_hits = find_channels(table, keys);
  const LineNumbers lines(table);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Planned& p = planned_[order[k]];
    // Relies on each planned line, its CR LF included, being kBlockSize bytes long: the third new
    // line starts at first + 2 * kBlockSize.
    const std::size_t at = first + k * channel_line::kBlockSize;
    const auto hit = final_hits.find(p.key);
    if (hit != final_hits.end() && hit->second == at) continue;
    const std::string name = quoted_cp437(trim(p.key));
    const std::string here = "neue Zeile " + std::to_string(lines.at(at));
    if (hit == final_hits.end())
      conflict(p.csv_line, "Kanal " + name + " (" + here +
                               ") wird vom Programm nicht gefunden: kanal.txt besteht davor nicht "
                               "aus Zeilen zu 49 Zeichen und CR LF – kanal.txt prüfen");
    else
      conflict(p.csv_line,
               "Kanal " + name + " (" + here + ") wird von " +
                   describe(lines.at(hit->second),
                            std::string_view(table).substr(hit->second, channel_line::kSize)) +
                   " verdeckt – die Station zeigt deren Frequenzen");
  }
  // Uses the final hits, so a channel that another row added in this import is not reported as
  // missing.
  for (const Use& u : uses_)
    if (!u.freq && !final_hits.contains(u.key))
      messages_.push_back({u.line, "Kanal " + quoted_cp437(trim(u.key)) +
                                       " steht nicht in kanal.txt, und die CSV nennt keine "
                                       "Frequenz – die Station zeigt keine Frequenz"});
  return table;
}

// The order of the new lines: first use, but a line goes before the first
// new line that holds its key, which the lookup would find instead.
std::vector<std::size_t> ChannelUpdate::placement() const {
  // Which new lines hold which other new line's key.
  std::map<std::string, std::size_t> owner;
  for (std::size_t i = 0; i < planned_.size(); ++i) owner.emplace(planned_[i].key, i);
  std::vector<std::vector<std::size_t>> holders(planned_.size());
  // Slides a window of kKeySize over the shown text of each new line and notes whose keys appear
  // in it; the line's own key is left out, and the set records a holder once per key.
  for (std::size_t j = 0; j < planned_.size(); ++j) {
    const std::string shown = upper_ascii(field(planned_[j].line, channel_line::kShown));
    std::set<std::size_t> held;
    for (std::size_t p = 0; p + channel_line::kKeySize <= shown.size(); ++p)
      if (const auto it = owner.find(shown.substr(p, channel_line::kKeySize));
          it != owner.end() && it->second != j)
        held.insert(it->second);
    for (std::size_t i : held) holders[i].push_back(j);
  }
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < planned_.size(); ++i) {
    std::size_t at = order.size();
    if (!holders[i].empty())
      for (std::size_t k = 0; k < order.size(); ++k)
        if (std::find(holders[i].begin(), holders[i].end(), order[k]) != holders[i].end()) {
          at = k;
          break;
        }
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), i);
  }
  return order;
}

}  // namespace qth::importer
