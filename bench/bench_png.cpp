// PNG writing of pictures as quirnel-render makes them: MANDEL.PRM drawn at
// 4000 x 3000 and at 16384 x 16384 (the largest screen), written with one
// zlib stream on one thread (the writer before strips) and with zlib on
// strips on all cores (the default). BM_Libdeflate compresses the same image
// data with libdeflate on one thread, for comparison (when installed). The
// counters give the size in bytes (of the file; libdeflate: of the stream).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "core/pictures/dispatcher.h"
#include "draw/coordrecord.h"
#include "platform/backend.h"
#include "platform/pc.h"
#include "platform/png_image.h"
#include "ui/screen.h"

#ifdef QUIRNEL_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace {

// The picture of one size, drawn once per process and kept.
const pc::Frame &Picture(int width, int height) {
  static std::map<std::pair<int, int>, pc::Frame> frames;
  auto found = frames.find({width, height});
  if (found != frames.end())
    return found->second;
  Init();
  ResetPar(0);
  ReadData(QUIRNEL_SOURCE_DIR "/lessons/MANDEL.PRM", kSectionAll);
  Par.Changed = 1;
  pc::set_headless_screen(width, height);
  InitScreen(1, -1);
  CoordRecord w;
  int16_t result = 0;
  DrawDiagram(0, Par.ComplexDiagram, w, result);
  pc::Frame &frame = frames[{width, height}];
  pc::render(frame, true);
  return frame;
}

// Arguments: width, height, packing.
void BM_WritePng(benchmark::State &state) {
  const pc::Frame &frame =
      Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const auto packing = static_cast<pc::PngPacking>(state.range(2));
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("quirnel_bench_png_" + std::to_string(getpid()) + ".png"))
                               .string();
  std::string error;
  for (auto _ : state)
    if (!pc::write_indexed_png(path, frame.width, frame.height, frame.pixels.data(), frame.rgb, {},
                               error, false, packing))
      state.SkipWithError(error.c_str());
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
  const char *names[] = {"default", "stored", "zlib, one stream", "zlib strips"};
  state.SetLabel(std::string("MANDEL.PRM, ") + names[state.range(2)] + ", " +
                 std::to_string(std::thread::hardware_concurrency()) + " cores");
}

void Sizes(benchmark::internal::Benchmark *b) {
  for (auto size : {std::pair{4000, 3000}, std::pair{16384, 16384}})
    for (pc::PngPacking p : {pc::PngPacking::Zlib, pc::PngPacking::ZlibStrips})
      b->Args({size.first, size.second, static_cast<int>(p)});
}
BENCHMARK(BM_WritePng)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef QUIRNEL_HAVE_LIBDEFLATE
// Arguments: width, height.
void BM_Libdeflate(benchmark::State &state) {
  const pc::Frame &frame =
      Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const auto width = static_cast<std::size_t>(frame.width);
  std::vector<uint8_t> rows;
  rows.reserve((width + 1) * static_cast<std::size_t>(frame.height));
  for (int y = 0; y < frame.height; ++y) {
    rows.push_back(0);
    const uint8_t *row = frame.pixels.data() + static_cast<std::size_t>(y) * width;
    rows.insert(rows.end(), row, row + width);
  }
  libdeflate_compressor *c = libdeflate_alloc_compressor(6);
  std::vector<uint8_t> out(libdeflate_zlib_compress_bound(c, rows.size()));
  std::size_t n = 0;
  for (auto _ : state)
    n = libdeflate_zlib_compress(c, rows.data(), rows.size(), out.data(), out.size());
  libdeflate_free_compressor(c);
  state.counters["bytes"] = static_cast<double>(n);
  state.SetLabel("MANDEL.PRM, libdeflate level 6, 1 thread");
}
BENCHMARK(BM_Libdeflate)
    ->Args({4000, 3000})
    ->Args({16384, 16384})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();
