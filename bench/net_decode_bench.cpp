// What a start with a filled cache costs: decoding cached PNG pictures in one step, encoding a
// download as PNG, and reading a catalogue document of 31 pictures.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/net/image.hpp"
#include "engine/net/json.hpp"

namespace {

// Fills an opaque picture with gradients, so the encoder gets varied pixels instead of one flat
// colour. The casts keep the low byte, so at side 512 the pattern repeats every 256 pixels.
tw::Image picture(int w, int h) {
    tw::Image img = tw::Image::blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = 255;
        }
    return img;
}

void BM_DecodePng(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    // Encoded once before the loop, so that only decoding is timed.
    const std::string png = tw::encodePng(picture(side, side)).value_or(std::string());
    for (auto _ : state) {
        auto d = tw::decodeImage(png);
        benchmark::DoNotOptimize(d.image);
    }
    // Counts decoded bytes, four per pixel, not PNG bytes: side 128 gives 65,536 per iteration.
    // Widening the iteration count first keeps the product in 64 bits; at side 512 an int would
    // overflow after 2,048 iterations.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * side * side * 4);
}
BENCHMARK(BM_DecodePng)->Arg(128)->Arg(512);

void BM_EncodePng(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const tw::Image img = picture(side, side);
    for (auto _ : state) {
        auto png = tw::encodePng(img);
        benchmark::DoNotOptimize(png);
    }
}
BENCHMARK(BM_EncodePng)->Arg(128)->Arg(512);

void BM_CatalogueDocument(benchmark::State& state) {
    std::string doc = R"({"lastNetworkUpdate": "12", "app.one": {)";
    for (int n = 1; n <= 31; ++n) {
        const std::string k = "image" + std::to_string(n);
        doc += "\"" + k + "Name\": \"Picture " + std::to_string(n) + "\", \"" + k +
               "DownloadURL\": \"http://example.com/pictures/" + std::to_string(n) + ".png\", \"" + k +
               "LinkURLGplay\": \"http://example.com/apps/" + std::to_string(n) + "\"";
        // The last entry closes both the inner object and the document.
        doc += n < 31 ? ", " : "}}";
    }
    for (auto _ : state) {
        auto parsed = tw::Json::parse(doc);
        // Adding up the text lengths gives each of the 31 lookups a result that is used, so the
        // compiler cannot drop them.
        size_t total = 0;
        for (int n = 1; n <= 31; ++n)
            if (auto t = (*parsed)["app.one"]["image" + std::to_string(n) + "DownloadURL"].text())
                total += t->size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_CatalogueDocument);

}  // namespace
