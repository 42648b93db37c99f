// Adding the channels of imported stations to a channel table: which
// lines are new, which the table already has, and which would clash with
// or be shadowed by a line the program finds first.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/frequency.h"
#include "import/import.h"

namespace qth::importer {

class ChannelUpdate {
 public:
  // existing: the table's bytes, empty when there is none. Messages about
  // the table as a whole go to messages at once.
  ChannelUpdate(std::string_view existing, std::vector<Message>& messages, ImportCounts& counts);

  // A station of CSV line `line` uses the five-byte key (upper case) with
  // these frequencies. derived: the name was made from the frequency.
  void use(const std::string& key, Hz rx, Hz tx, bool derived, std::size_t line);
  // A station uses the key without frequencies: the table must hold it.
  void expect(const std::string& key, std::size_t line);

  // The new table. Decides the uses in their order and reports every
  // conflict, and every added or expected channel that the program's
  // lookup would not answer with its own line.
  std::string finish();

 private:
  struct Pair {
    Hz rx, tx;
    bool operator==(const Pair&) const = default;
  };
  struct Use {
    std::string key;
    std::optional<Pair> freq;  // none: expected
    bool derived;
    std::size_t line;
  };
  struct Planned {
    std::string key, line;
    Pair freq;
    std::size_t csv_line;
  };
  static std::optional<Pair> pair_of(std::string_view line);
  void decide(const Use& u, const std::map<std::string, std::size_t>& hits);
  std::vector<std::size_t> placement() const;
  void conflict(std::size_t line, std::string text);

  std::vector<Message>& messages_;
  ImportCounts& counts_;
  std::string head_;       // the table up to where new lines go
  std::string tail_;       // what stays after them
  std::size_t start_ = 0;  // where the program reads the first line
  std::vector<Use> uses_;
  std::vector<Planned> planned_;
  std::map<std::string, std::size_t> planned_index_;
  std::map<std::string, bool> known_;  // keys the table has with the same frequencies
};

}  // namespace qth::importer
