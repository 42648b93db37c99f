// Data files that are FIFOs: the searches and the channel lookup treat them
// as missing files at once instead of waiting for a writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fifo_guard.h"
#include "search_fixture.h"
#include "tui/channel_box.h"
#include "tui/codes.h"

namespace qth::testing {
namespace {

TEST(SpecialFile, AFifoStationListCountsAsMissing) {
  const struct {
    const char* file;
    std::uint8_t key;
    bool text;  // a text search: a search text is typed first
  } cases[] = {
      {"relais.dat", kF1, true},
      {"relais.dat", kF4, false},
      {"digi.dat", kF2, true},
      {"digi.dat", kF5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.text ? " text search" : " radius search"));
    SearchFixture f;
    FifoGuard fifo(f.dir.file(c.file));
    ASSERT_TRUE(fifo.made());
    f.p.start();
    f.p.con.reset_counters();
    f.p.con.ext(c.key);
    if (c.text) f.p.con.type("dresden");
    f.p.con.key(kReturn);
    EXPECT_EQ(f.p.ein_only(), kEnd);
    EXPECT_EQ(f.p.row(6),
              pad("            Datei \"" + std::string(c.file) + "\" nicht vorhanden!!!", 80));
    EXPECT_EQ(f.p.con.waits(), std::vector<unsigned>{5000});
    EXPECT_FALSE(f.app().station.is_open());
    EXPECT_FALSE(fifo.had_to_release()) << "open() waited for a writer";
  }
}

TEST(SpecialFile, AFifoChannelTableFindsNoFrequency) {
  SearchFixture f;
  FifoGuard fifo(f.dir.file("kanal.txt"));
  ASSERT_TRUE(fifo.made());
  f.put_channel("R3X  ");
  kan(f.app());
  EXPECT_EQ(f.p.row(19, 8, 53), kNoFrequency);
  EXPECT_FALSE(fifo.had_to_release()) << "open() waited for a writer";
}

}  // namespace
}  // namespace qth::testing
