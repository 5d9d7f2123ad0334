// The cross-promotion panel's pictures. A start with everything cached: the
// document read, 31 cached PNG pictures of the panel's sizes decoded into
// their slots on the picture thread, and the panel ready (three frames in a
// headless run). And a first start against a loopback server whose 31
// addresses all serve one PNG of 4096 x 4096, run the way the window runs
// (frames paced at 60 per second, the picture thread never waited for):
// the longest frame, the peak memory and the decoded total.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ads/canvas_cross_promo.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/net/http.hpp"
#include "engine/net/image.hpp"
#include "engine/net/picture_worker.hpp"
#include "engine/storage/app_data.hpp"
#include "engine/storage/prefs.hpp"
#include "scenes/cross_promo_panel.hpp"
#include "tests/support/loopback_server.hpp"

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
        run.frames(3);  // start, pictures handed over, readiness
        auto* promo = run.engine().findObjectOfType<tapwise::CanvasCrossPromo>();
        if (!promo || !promo->IsReady) state.SkipWithError("the panel was not ready after its third frame");
    }
    tw::AppData::setFolder({});
    fs::remove_all(folder);
}
BENCHMARK(BM_CrossPromoCachedStart)->Unit(benchmark::kMillisecond);

/** A line of /proc/self/status in MiB ("VmHWM", "VmRSS"); 0 when it cannot be read. */
double statusMiB(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return 0;
}

/** Starts the peak memory count again from what the process holds now (Linux 4.0 and later). */
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_CrossPromoHugePictures(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const fs::path folder =
        fs::temp_directory_path() / ("tapwise-bench-promo-huge-" + std::to_string(::getpid()));

    // Argument 0: a smooth picture (a PNG of a few hundred KB). Argument 1: its top 400 rows noise, so
    // the PNG is about 6.6 MB, near the 8 MiB a picture download may have, and the compressed bodies
    // waiting for the picture thread weigh too.
    std::string huge;
    {
        tw::Image img = tw::Image::blank(4096, 4096);
        uint32_t noise = 12345;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                uint8_t* p = img.pixel(x, y);
                p[0] = static_cast<uint8_t>(x / 16), p[1] = static_cast<uint8_t>(y / 16), p[2] = 90;
                p[3] = 255;
                if (state.range(0) == 1 && y < 400) {
                    noise = noise * 1664525u + 1013904223u;
                    p[0] = static_cast<uint8_t>(noise >> 24), p[1] = static_cast<uint8_t>(noise >> 16);
                    p[2] = static_cast<uint8_t>(noise >> 8);
                }
            }
        huge = tw::encodePng(img).value_or(std::string());
    }
    const double pngMiB = static_cast<double>(huge.size()) / (1 << 20);
    // The server runs in a child process, so the memory it holds for its 31 replies is not counted
    // as the app's.
    int portPipe[2];
    if (::pipe(portPipe) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    const pid_t serverPid = ::fork();
    if (serverPid == 0) {
        ::close(portPipe[0]);
        nettest::LoopbackServer server;
        std::string doc = R"({"lastNetworkUpdate": "1", "A1": {)";
        for (int n = 1; n <= crosspromo::kImages; ++n) {
            const std::string path = "/img/" + std::to_string(n) + ".png";
            server.serve(path, huge, "image/png");
            doc += "\"" + crosspromo::nameKey(n) + "\": \"Picture " + std::to_string(n) + "\", \"" +
                   crosspromo::downloadKey(n) + "\": \"" + server.url(path) + "\"";
            doc += n < crosspromo::kImages ? ", " : "}}";
        }
        server.serve("/promo.json", doc, "application/json");
        const int port = server.port();
        if (::write(portPipe[1], &port, sizeof port) != sizeof port) ::_exit(1);
        for (;;) ::pause();  // until the benchmark ends it
    }
    ::close(portPipe[1]);
    int port = 0;
    const bool started = serverPid > 0 && ::read(portPipe[0], &port, sizeof port) == sizeof port;
    ::close(portPipe[0]);
    huge.clear();
    huge.shrink_to_fit();
    auto stopServer = [serverPid] {
        if (serverPid <= 0) return;
        ::kill(serverPid, SIGTERM);
        ::waitpid(serverPid, nullptr, 0);
    };
    if (!started) {
        stopServer();
        state.SkipWithError("the loopback server did not start");
        return;
    }

    double longestMs = 0, readySeconds = 0, peakMiB = 0, decodedMiB = 0;
    long long frames = 0;
    for (auto _ : state) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        tw::AppData::setFolder(folder);
        tw::Prefs::close();
        tw::Prefs::deleteAll();
        resetPeakMemory();
        {
            tw::HeadlessRunner run;
            run.engine().system<tw::PictureWorker>().setWaitAtFrameStart(false);  // as the window runs
            const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/promo.json";
            run.engine().registerScene(
                "Promo", [url](tw::Engine& e) { tapwise::promokit::addCrossPromo(e, url, "A1"); });
            run.load("Promo");
            auto* promo = run.engine().findObjectOfType<tapwise::CanvasCrossPromo>();
            if (!promo) {
                state.SkipWithError("the scene has no cross-promotion panel");
                break;
            }
            const auto began = Clock::now();
            bool shown = false;
            while (Clock::now() - began < std::chrono::seconds(120)) {
                const auto t0 = Clock::now();
                run.engine().step(1.0 / 60.0);
                const auto t1 = Clock::now();
                longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
                ++frames;
                if (promo->IsReady && !shown) {
                    promo->startShowing();
                    shown = true;
                } else if (shown && promo->showing) {
                    break;
                }
                std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
            }
            readySeconds = std::chrono::duration<double>(Clock::now() - began).count();
            if (!promo->showing) state.SkipWithError("the panel did not show within 120 s");
            decodedMiB = 0;
            for (const tw::ImagePtr& img : promo->UIObj)
                if (img) decodedMiB += static_cast<double>(img->rgba.size()) / (1 << 20);
            peakMiB = statusMiB("VmHWM");
        }
        tw::AppData::setFolder({});
        fs::remove_all(folder);
    }
    state.counters["longest_frame_ms"] = longestMs;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["seconds_to_shown"] = readySeconds;
    state.counters["decoded_MiB"] = decodedMiB;
    state.counters["peak_rss_MiB"] = peakMiB;
    state.counters["png_MiB"] = pngMiB;
    stopServer();
}
BENCHMARK(BM_CrossPromoHugePictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
