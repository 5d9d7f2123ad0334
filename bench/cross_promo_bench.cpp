// A start of the cross-promotion panel with everything cached: the document
// read, 31 cached PNG pictures of the panel's sizes decoded into their slots,
// and the panel ready, all in the object's first frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ads/canvas_cross_promo.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/net/image.hpp"
#include "engine/storage/app_data.hpp"
#include "engine/storage/prefs.hpp"
#include "scenes/cross_promo_panel.hpp"

namespace {

namespace fs = std::filesystem;
namespace crosspromo = tapwise::crosspromo;

/** The sizes the panel shows its pictures at (the sample document's). */
tw::Image pictureFor(int n) {
    int w = 96, h = 96;
    switch (n) {
        case 1:
            w = 940, h = 700;
            break;
        case 2:
            w = 940, h = 110;
            break;
        case 3:
            w = 80, h = 80;
            break;
        case 4:
            w = 560, h = 200;
            break;
        case 5:
            w = 240, h = 90;
            break;
        case 6:
            w = 900, h = 56;
            break;
        case 7:
            w = 360, h = 44;
            break;
        default:
            if (n % 2 == 0) w = h = 140;
    }
    tw::Image img = tw::Image::blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<uint8_t>(n * 8);
            p[1] = static_cast<uint8_t>(y * 255 / h);
            p[2] = static_cast<uint8_t>(x * 255 / w);
            p[3] = 255;
        }
    return img;
}

void BM_CrossPromoCachedStart(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("tapwise-bench-promo-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    tw::AppData::setFolder(folder);
    tw::Prefs::close();
    std::string doc = R"({"lastNetworkUpdate": "1", "A1": {)";
    for (int n = 1; n <= crosspromo::kImages; ++n) {
        const std::string name = "Picture " + std::to_string(n);
        doc += "\"" + crosspromo::nameKey(n) + "\": \"" + name + "\", \"" + crosspromo::downloadKey(n) +
               "\": \"http://127.0.0.1:9/" + std::to_string(n) + ".png\"";
        doc += n < crosspromo::kImages ? ", " : "}}";
        std::ofstream(folder / *crosspromo::cacheFileName("A1", name, "1"), std::ios::binary)
            << tw::encodePng(pictureFor(n)).value_or(std::string());
    }
    std::ofstream(folder / crosspromo::kDocumentFile, std::ios::binary) << doc;
    tw::Prefs::setString(crosspromo::kVersionKey, "1");

    for (auto _ : state) {
        tw::HeadlessRunner run;
        // Nothing listens on the discard port: the update check is refused at once, on this machine.
        run.engine().registerScene("Promo", [](tw::Engine& e) {
            tapwise::promokit::addCrossPromo(e, "http://127.0.0.1:9/promo.json", "A1");
        });
        run.load("Promo");
        run.frames(1);
        auto* promo = run.engine().findObjectOfType<tapwise::CanvasCrossPromo>();
        if (!promo || !promo->IsReady) state.SkipWithError("the panel was not ready after its first frame");
    }
    tw::AppData::setFolder({});
    fs::remove_all(folder);
}
BENCHMARK(BM_CrossPromoCachedStart)->Unit(benchmark::kMillisecond);

}  // namespace
