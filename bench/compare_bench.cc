// One search step over a generated station file of 10^6 records with no hit
// before its end, timed side by side with the standard tools reading the
// same file: `cat` for the radius search, `grep -c -i -F` for the text search.
// The ratio counters are (search step time) / (tool time), measured in the
// same iterations.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "testing/test_console.h"
#include "tui/codes.h"
#include "tui/radius_search.h"
#include "tui/state.h"
#include "tui/text_search.h"

// posix_spawnp gets this pointer, so the tools run with the benchmark's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 1000000;
// A locator has digits in its third and fourth places, so the random ones cannot spell this run of
// six letters. Both text searches therefore have to read to the end of the file.
constexpr const char* kNeedle = "zqxjkv";  // occurs in no record

// Random locators, none of them within 400 km of the own locator JO61QM.
std::string make_file() {
  // The path is kept for the whole process: the first call writes the file, and later ones,
  // including the one in main, only return its name.
  static std::string path;
  if (!path.empty()) return path;
  const fs::path dir = fs::temp_directory_path() / ("qthcalc-compare-" + std::to_string(getpid()));
  fs::create_directories(dir);
  path = (dir / "relais.dat").string();
  std::ofstream f(path, std::ios::binary);
  f << "Locator QTH                          Call      Kanal  Art Mod Verant Dis S TX:\r\n";
  // A fixed seed gives the same records in each run, so timings of different runs compare the same
  // input.
  std::mt19937 rng(7);
  const double own_lon = 13.375, own_lat = 51.52;
  std::string rec;
  // The counter advances only for a record that is kept, so the file ends up with exactly kRecords
  // of them however many locators are rejected.
  for (int i = 0; i < kRecords;) {
    char loc[7] = {static_cast<char>('A' + rng() % 18),
                   static_cast<char>('A' + rng() % 18),
                   static_cast<char>('0' + rng() % 10),
                   static_cast<char>('0' + rng() % 10),
                   static_cast<char>('A' + rng() % 24),
                   static_cast<char>('A' + rng() % 24),
                   0};
    // The centre of the two-by-one-degree square stands for the locator; the last two letters are
    // ignored. JO61 gives -180 + 180 + 12 + 1 = 13 degrees east and -90 + 140 + 1 + 0.5 = 51.5
    // north, about 26 km from the own position, so it is dropped.
    const double lon = -180 + 20 * (loc[0] - 'A') + 2 * (loc[2] - '0') + 1;
    const double lat = -90 + 10 * (loc[1] - 'A') + (loc[3] - '0') + 0.5;
    const double r = M_PI / 180;
    const double c = std::sin(own_lat * r) * std::sin(lat * r) +
                     std::cos(own_lat * r) * std::cos(lat * r) * std::cos((own_lon - lon) * r);
    // Rounding can lift the cosine just above 1, where acos returns NaN; NaN < 400 is false and
    // would let a near locator through. The 400 km leave room for the ignored letters above the
    // 250 set in app.umk.
    if (std::acos(std::min(1.0, c)) * 6371 < 400) continue;
    rec = std::string(loc) + " Musterstadt " + std::to_string(i);
    // The resize calls put the columns at fixed offsets: the call sign at 36, the channel at 46,
    // and the text ends at 73. With CR and LF each record is 75 bytes, 75 MB for the file without
    // its header.
    rec.resize(36, ' ');
    rec += "QQ" + std::to_string(i % 10) + "ABC";
    rec.resize(46, ' ');
    rec += "AB12   abc FM  QQ1XYZ X01 1";
    rec.resize(73, ' ');
    rec += "\r\n";
    f << rec;
    ++i;
  }
  return path;
}

// Returns the wall time from just before the spawn until the tool has been reaped, so the tool's
// process start-up and exit count too. Its standard output goes to /dev/null.
double run_tool(std::initializer_list<const char*> args) {
  std::vector<char*> argv;
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  auto t0 = Clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return -1;
  int status;
  // The status is not looked at: grep exits with 1 when no line matches, which is the expected
  // case here.
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&fa);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Search {
  // Members are initialised in the order of declaration, and app is built from con, so con has to
  // stay first.
  qth::TestConsole con;
  qth::tui::App app{con};
  explicit Search(const std::string& file) {
    app.program_dir = fs::path(file).parent_path().string();
    std::strcpy(app.eloc, "JO61QM");
    std::strcpy(app.floc, "JN59NM");
    app.U = 40029.0f;
    app.stelle = 1;
    app.umk = 250.0L;
    app.eanz = 1;
    std::strcpy(app.sucht, kNeedle);
  }
  // One step from the start of the file; true when it reached the end.
  double step(bool radius) {
    // Reopening and resetting rr puts each step back at the start of the file. This happens before
    // the clock starts, so only the search call itself is timed.
    app.station.close();
    app.station.open((fs::path(app.program_dir) / "relais.dat").string());
    app.rr = 0;
    app.ausw = radius ? 4 : 1;
    auto t0 = Clock::now();
    std::uint8_t r = radius ? qth::tui::ausl1(app) : qth::tui::ausl(app);
    double t = std::chrono::duration<double>(Clock::now() - t0).count();
    // Any result but 2 means the step stopped before the end of the file, and its time would not
    // cover all the records. The time is returned all the same; the message is the only sign.
    if (r != 2) std::fprintf(stderr, "unexpected step result %d\n", r);
    return t;
  }
};

void BM_RadiusStepVsCat(benchmark::State& state) {
  const std::string file = make_file();
  Search s(file);
  double t_search = 0, t_tool = 0;
  // Tool and search alternate within each iteration, so a change in machine load or file cache
  // affects both sums alike.
  for (auto _ : state) {
    t_tool += run_tool({"cat", file.c_str()});
    t_search += s.step(true);
  }
  // The rate is worked out from t_search, because the time the library measures also contains the
  // tool. Ten iterations with 0.5 s of search in total give 2 * 10^7 records per second and a
  // step_ms of 50.
  state.counters["records_per_s"] =
      benchmark::Counter(kRecords * static_cast<double>(state.iterations()) / t_search);
  state.counters["ratio_to_cat"] = t_search / t_tool;
  state.counters["step_ms"] = 1e3 * t_search / static_cast<double>(state.iterations());
  state.counters["cat_ms"] = 1e3 * t_tool / static_cast<double>(state.iterations());
}

void BM_TextStepVsGrep(benchmark::State& state) {
  const std::string file = make_file();
  Search s(file);
  double t_search = 0, t_tool = 0;
  for (auto _ : state) {
    // Count, ignore case and fixed string: grep has to examine every line for the same needle.
    t_tool += run_tool({"grep", "-c", "-i", "-F", kNeedle, file.c_str()});
    t_search += s.step(false);
  }
  state.counters["records_per_s"] =
      benchmark::Counter(kRecords * static_cast<double>(state.iterations()) / t_search);
  state.counters["ratio_to_grep"] = t_search / t_tool;
  state.counters["step_ms"] = 1e3 * t_search / static_cast<double>(state.iterations());
  state.counters["grep_ms"] = 1e3 * t_tool / static_cast<double>(state.iterations());
}

// The fixed count keeps the library from choosing its own number of iterations, so each benchmark
// averages over ten pairs of runs.
BENCHMARK(BM_RadiusStepVsCat)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TextStepVsGrep)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The parent is the directory named after this process id, so removing it leaves those of other
  // running benchmarks alone.
  if (!make_file().empty()) fs::remove_all(fs::path(make_file()).parent_path());
  return 0;
}
