// Fuzzes the EDI log check and the mended copy. Whatever the input: the
// findings are the same however the bytes are cut into pieces, each names
// a line the input has and holds no control character, the summary counts
// them, and a mended copy has the input's lines, changes only those it
// reports, and leaves nothing a copy could mend.
//
// Input: the log's bytes; its size decides the pieces of the second read.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "edi/edi.h"
#include "testing/fuzz_support.h"

namespace {

using namespace qth::edi;
using qth::fuzz::require;

std::vector<Message> findings(std::string_view bytes, std::size_t piece, Summary& summary) {
  std::vector<Message> out;
  summary = check_log(read_memory(bytes, piece), [&](const Message& m) { out.push_back(m); });
  return out;
}

bool same(const std::vector<Message>& a, const std::vector<Message>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].line != b[i].line || a[i].text != b[i].text || a[i].fixable != b[i].fixable)
      return false;
  return true;
}

// The lines with their ends, as the reader splits them.
std::vector<std::string_view> lines_of(std::string_view s) {
  std::vector<std::string_view> out;
  while (!s.empty()) {
    const std::size_t lf = s.find('\n');
    const std::size_t n = lf == std::string_view::npos ? s.size() : lf + 1;
    out.push_back(s.substr(0, n));
    s.remove_prefix(n);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Summary whole, cut;
  const std::vector<Message> found = findings(bytes, 0, whole);
  require(same(found, findings(bytes, 1 + size % 61, cut)), "the pieces change the findings");
  require(whole.findings == found.size(), "the summary miscounts the findings");
  require(whole.agrees() == (whole.edi && found.empty()), "agrees() and the findings differ");
  const std::size_t lines = lines_of(bytes).size();
  std::size_t fixable = 0;
  for (const Message& m : found) {
    require(m.line <= lines, "a finding names a line the input lacks");
    for (const unsigned char c : m.text) require(c >= 0x20 && c != 0x7F, "a control byte");
    fixable += m.fixable;
  }
  require(fixable == whole.fixable, "the summary miscounts the fixable findings");

  if (!whole.unfixable.empty() || whole.fixable == 0) return 0;
  std::string copy;
  std::set<std::size_t> changed;
  const std::string error = write_fixed(
      read_memory(bytes, 1 + size % 7), whole,
      [&](std::string_view p) {
        copy += p;
        return true;
      },
      [&](const Message& m) { changed.insert(m.line); });
  if (!error.empty()) return 0;  // a mended line too long: nothing placed
  const std::vector<std::string_view> in = lines_of(bytes), out = lines_of(copy);
  require(in.size() == out.size(), "the copy has other lines");
  for (std::size_t i = 0; i < in.size(); ++i)
    require(changed.count(i + 1) != 0 || in[i] == out[i], "an unreported change");
  Summary again;
  findings(copy, 0, again);
  require(again.fixable == 0, "the copy leaves something to mend");
  return 0;
}
