// The record files' reader and writer on sticker files of 1 to 10,000
// placements (the most a file may hold), with the names a screen gives them:
// a handful of template names, used again and again; and the reader on the
// peer's 10,000-sticker file (its list grown to an array of 16,384).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/storage/records.hpp"

namespace {

tw::records::StickerData stickers(int64_t count) {
    const char* names[] = {"cat",  "dog",      "owl",  "frog",          "bunny",
                           "bear", "ladybird", "star", "shooting-star", "whale"};
    tw::records::StickerData d;
    for (int64_t i = 0; i < count; ++i)
        d.stickerList.push_back(
            {0, static_cast<float>(i % 9) - 4.f, static_cast<float>(i % 5) - 2.f, 0.f, names[i % 10]});
    return d;
}

void BM_DecodeStickerFile(benchmark::State& state) {
    const auto bytes = tw::records::encode(stickers(state.range(0)));
    if (!bytes) {
        state.SkipWithError("not encodable");
        return;
    }
    for (auto _ : state) {
        auto read = tw::records::decodeStickerData(*bytes);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes->size()));
}
BENCHMARK(BM_DecodeStickerFile)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DecodePeerStickerFile(benchmark::State& state) {
    const auto file = std::filesystem::path(__FILE__).parent_path().parent_path() /
                      "tests/engine/storage/fixtures/peer/stickers_10000.dat";
    std::ifstream in(file, std::ios::binary);
    const tw::records::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!tw::records::decodeStickerData(bytes)) {
        state.SkipWithError("the peer's file is not there or not read");
        return;
    }
    for (auto _ : state) {
        auto read = tw::records::decodeStickerData(bytes);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodePeerStickerFile)->Unit(benchmark::kMicrosecond);

void BM_EncodeStickerFile(benchmark::State& state) {
    const auto data = stickers(state.range(0));
    for (auto _ : state) {
        auto bytes = tw::records::encode(data);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EncodeStickerFile)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
