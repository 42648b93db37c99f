// The replacement routine on its own, with pieces of any size as a station
// list importer would hand it.
#include "core/atomic_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "config_test_support.h"
#include "test_support.h"

namespace qth::testing {
namespace {

struct CountingOps : SaveOps {
  std::vector<std::size_t> writes;
  long write(int fd, const void* data, std::size_t n) override {
    writes.push_back(n);
    return SaveOps::write(fd, data, n);
  }
};

TEST(ReplaceFile, WritesEachPieceOnceInOrder) {
  TempDir dir;
  write_bytes(dir.file("relais.dat"), "old list TX:\r\n");
  const std::string records(200 * 75, 'R');
  const std::string_view pieces[] = {"Liste TX:\r\n", records, "", "JO61QM"};
  CountingOps ops;
  ASSERT_TRUE(replace_file(dir.file("relais.dat"), pieces, ops));
  EXPECT_EQ(ops.writes, (std::vector<std::size_t>{11, records.size(), 0, 6}));
  EXPECT_EQ(read_bytes(dir.file("relais.dat")), "Liste TX:\r\n" + records + "JO61QM");
  EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"relais.dat"});
}

}  // namespace
}  // namespace qth::testing
