// One text-search step and one radius-search step through a generated
// station list with no hit before its end, at 10^4 and 10^6 records, next to
// a plain read() loop over the same file. Each reports records per second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "testing/test_console.h"
#include "tui/codes.h"
#include "tui/radius_search.h"
#include "tui/state.h"
#include "tui/text_search.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNeedle = "zqxjkv";  // in no record

fs::path g_dir;

// relais.dat with n records, in a directory of its own; made once per size.
// No locator lies in field JO, so none is within 10 km of JO61QM.
std::string station_dir(long n) {
  static std::map<long, std::string> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  const fs::path dir = g_dir / std::to_string(n);
  fs::create_directories(dir);
  std::ofstream f(dir / "relais.dat", std::ios::binary);
  f << "Loc    QTH (vollst\x84ndig)            Call      Kanal  Art Mod Verant Dis S TX:\r\n";
  std::mt19937 rng(7);
  auto pick = [&](char first, unsigned count) { return static_cast<char>(first + rng() % count); };
  std::string rec;
  for (long i = 0; i < n; ++i) {
    rec = {pick('A', 18), pick('A', 18), pick('0', 10),
           pick('0', 10), pick('A', 24), pick('A', 24)};
    if (rec[0] == 'J' && rec[1] == 'O') rec[1] = 'N';
    rec += " Musterstadt " + std::to_string(i);
    rec.resize(36, ' ');
    rec += "QQ" + std::to_string(i % 10) + "ABC";
    rec.resize(46, ' ');
    rec += "RV" + std::to_string(48 + i % 8 * 2) + "   RPT FM  QX1AB  S01 A\r\n";
    f << rec;
  }
  return made[n] = dir.string();
}

struct Search {
  qth::TestConsole con;
  qth::tui::App app{con};
  explicit Search(const std::string& dir) {
    app.program_dir = dir;
    std::strcpy(app.eloc, "JO61QM");
    std::strcpy(app.floc, "JN59NM");
    app.stelle = 1;
    app.eanz = 1;
    app.umk = 10.0L;
  }
  // One step from the start of the file, as F1 or F4 runs it after the
  // prompt; the file is opened anew each time.
  void step(benchmark::State& state, bool radius) {
    app.station.open(app.program_dir + "/relais.dat");
    app.rr = 0;
    app.ausw = radius ? 4 : 1;
    std::strcpy(app.sucht, kNeedle);
    if ((radius ? qth::tui::ausl1(app) : qth::tui::ausl(app)) != 2)
      state.SkipWithError("found a record");
    app.station.close();
  }
};

void count_records(benchmark::State& state) {
  state.counters["records/s"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

void BM_PlainRead(benchmark::State& state) {
  const std::string file = station_dir(state.range(0)) + "/relais.dat";
  static char buf[64 * 1024];
  for (auto _ : state) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    ssize_t n;
    std::size_t total = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) total += static_cast<std::size_t>(n);
    ::close(fd);
    benchmark::DoNotOptimize(total);
  }
  count_records(state);
}

void BM_TextSearchStep(benchmark::State& state) {
  Search s(station_dir(state.range(0)));
  for (auto _ : state) s.step(state, false);
  count_records(state);
}

void BM_RadiusSearchStep(benchmark::State& state) {
  Search s(station_dir(state.range(0)));
  for (auto _ : state) s.step(state, true);
  count_records(state);
}

BENCHMARK(BM_PlainRead)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_TextSearchStep)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_RadiusSearchStep)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);

}  // namespace

int main(int argc, char** argv) {
  g_dir = fs::temp_directory_path() / ("qthcalc-search-bench-" + std::to_string(::getpid()));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  station_dir(10000);
  station_dir(1000000);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(g_dir, ec);
  return 0;
}
