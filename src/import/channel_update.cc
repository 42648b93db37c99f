#include "import/channel_update.h"

#include "import/layout.h"
#include "import/text.h"

namespace qth::importer {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The name column of a table line, as the lookup compares it.
std::string name_of(std::string_view line) { return upper_ascii(trim(line.substr(0, 18))); }

std::string rx_tx(Hz rx, Hz tx) { return "RX " + format_mhz(rx) + " / TX " + format_mhz(tx, 8); }

// The searched part of a table line for a message, runs of blanks as one.
std::string shown(std::string_view line) {
  std::string s;
  for (char c : trim(line.substr(0, kTableShown)))
    if (c != ' ' || s.empty() || s.back() != ' ') s.push_back(c);
  return quoted_cp437(s);
}

}  // namespace

ChannelUpdate::ChannelUpdate(std::string_view existing, std::vector<Message>& messages,
                             ImportCounts& counts)
    : messages_(messages), counts_(counts), head_(existing) {
  if (head_.empty()) head_ = "Kanaltabelle\r\n" + std::string(kTableTitle);
  std::size_t at = head_.find("TX:");
  if (at == std::string::npos) {
    head_.insert(0, kTableTitle);
    at = head_.find("TX:");
    messages_.push_back(
        {0, "kanal.txt hat keinen Kopf mit „TX:“ – eine Kopfzeile wurde vorangestellt"});
  }
  // The program skips the two bytes after "TX:" whatever they are.
  if (head_.size() < at + 5) {
    while (head_.size() < at + 5) head_.push_back(head_.size() == at + 3 ? '\r' : '\n');
    messages_.push_back({0, "kanal.txt endet mit „TX:“ – das Zeilenende wurde angefügt"});
  }
  const std::size_t start = at + 5;
  if (head_.size() > start && head_.back() == '\x1a') {
    tail_ = "\x1a";
    head_.pop_back();
  }
  for (const TextLine& l : split_lines(head_, start, line_at(head_, start)))
    if (!trim(l.text).empty()) existing_.push_back({l.number, std::string(l.text)});
}

ChannelUpdate::Pair ChannelUpdate::canonical(Hz rx, Hz tx) {
  return {parse_mhz(format_mhz(rx)).value_or(rx), parse_mhz(format_mhz(tx, 8)).value_or(tx)};
}

std::optional<ChannelUpdate::Pair> ChannelUpdate::pair_of(std::string_view line) {
  const auto rx = parse_mhz(line.substr(std::min<std::size_t>(18, line.size()), 20));
  const auto tx = parse_mhz(line.substr(std::min<std::size_t>(38, line.size()), 8));
  if (!rx || !tx) return std::nullopt;
  return Pair{*rx, *tx};
}

std::string ChannelUpdate::describe_table_line(std::size_t number, std::string_view text) const {
  std::string s = "kanal.txt Zeile " + std::to_string(number) + " " + shown(text);
  if (const auto p = pair_of(text)) s += " mit " + rx_tx(p->rx, p->tx);
  return s;
}

void ChannelUpdate::conflict(std::size_t line, std::string text) {
  ++counts_.channel_conflicts;
  messages_.push_back({line, std::move(text)});
}

void ChannelUpdate::use(const std::string& key, Hz rx, Hz tx, bool derived, std::size_t line) {
  const Pair want = canonical(rx, tx);
  const std::string name = quoted_cp437(trim(key));
  const std::string ours = rx_tx(want.rx, want.tx);
  if (const auto it = planned_index_.find(key); it != planned_index_.end()) {
    const Planned& p = planned_[it->second];
    if (p.freq == want) return;
    conflict(line,
             (derived ? "Kanalname " + name + " ist nicht eindeutig: " : "Kanal " + name + ": ") +
                 "CSV-Zeile " + std::to_string(p.csv_line) + " trägt ihn schon mit " +
                 rx_tx(p.freq.rx, p.freq.tx) + " ein, diese Zeile hat " + ours +
                 " – die Station zeigt die Frequenzen der ersten");
    return;
  }
  if (const auto hit = find_channel(head_, key)) {
    const std::string_view text = std::string_view(head_).substr(*hit, kTableLineSize);
    const std::size_t number = line_at(head_, *hit);
    if (pair_of(text) == want) {
      if (known_.emplace(key, true).second) ++counts_.channels_known;
      return;
    }
    if (name_of(text) == trim(key))
      conflict(line, "Kanal " + name + " steht in " + describe_table_line(number, text) +
                         ", die CSV hat " + ours + " – die vorhandene Zeile bleibt");
    else
      conflict(line, "Kanal " + name + " wird von " + describe_table_line(number, text) +
                         " verdeckt – die Station zeigt deren Frequenzen, " + ours +
                         " wurde nicht eingetragen");
    return;
  }
  for (const Existing& e : existing_) {
    if (name_of(e.text) != trim(key)) continue;
    if (pair_of(e.text) == want)
      conflict(line, "Kanal " + name + " steht in kanal.txt Zeile " + std::to_string(e.number) +
                         ", wird dort vom Programm aber nicht gefunden – kanal.txt prüfen");
    else
      conflict(line, "Kanal " + name + " steht in " + describe_table_line(e.number, e.text) +
                         ", die CSV hat " + ours + " – die vorhandene Zeile bleibt");
    return;
  }
  const std::string table_line = fit(trim(key), 18) + fit(format_mhz(want.rx), 20) +
                                 fit(format_mhz(want.tx, 8), 8) + "   \r\n";
  planned_index_[key] = planned_.size();
  planned_.push_back({key, table_line, want, line});
}

void ChannelUpdate::expect(const std::string& key, std::size_t line) {
  expected_.emplace_back(key, line);
}

std::string ChannelUpdate::finish() {
  std::string table = head_;
  if (!planned_.empty()) {
    const std::size_t start = *data_start(head_);
    if (table.size() > start && table.back() != '\n') {
      table += table.back() == '\r' ? "\n" : "\r\n";
      messages_.push_back(
          {0, "Die letzte Zeile von kanal.txt hatte kein Zeilenende – CR LF angefügt"});
    }
    // A new line goes before the first new line that holds its key.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < planned_.size(); ++i) {
      std::size_t at = order.size();
      for (std::size_t j = 0; j < order.size(); ++j)
        if (upper_ascii(planned_[order[j]].line.substr(0, kTableShown)).find(planned_[i].key) !=
            std::string::npos) {
          at = j;
          break;
        }
      order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), i);
    }
    const std::size_t first = table.size();
    for (std::size_t i : order) table += planned_[i].line;
    table += tail_;
    for (std::size_t k = 0; k < order.size(); ++k) {
      const Planned& p = planned_[order[k]];
      const std::size_t at = first + k * kTableBlock;
      const auto hit = find_channel(table, p.key);
      if (hit == at) continue;
      const std::string name = quoted_cp437(trim(p.key));
      const std::string here = "neue Zeile " + std::to_string(line_at(table, at));
      if (!hit)
        conflict(p.csv_line,
                 "Kanal " + name + " (" + here +
                     ") wird vom Programm nicht gefunden: kanal.txt besteht davor nicht "
                     "aus Zeilen zu 49 Zeichen und CR LF – kanal.txt prüfen");
      else
        conflict(p.csv_line,
                 "Kanal " + name + " (" + here + ") wird von " +
                     describe_table_line(line_at(table, *hit),
                                         std::string_view(table).substr(*hit, kTableLineSize)) +
                     " verdeckt – die Station zeigt deren Frequenzen");
    }
  } else {
    table += tail_;
  }
  counts_.channels_added = planned_.size();
  for (const auto& [key, line] : expected_)
    if (!find_channel(table, key))
      messages_.push_back(
          {line, "Kanal " + quoted_cp437(trim(key)) +
                     " steht nicht in kanal.txt, und die CSV nennt keine Frequenz – "
                     "die Station zeigt keine Frequenz"});
  return table;
}

}  // namespace qth::importer
