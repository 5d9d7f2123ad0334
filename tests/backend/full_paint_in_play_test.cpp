// The app's own scenes played headless and painted after every frame twice, on SDL's software renderer
// without a window: once repainting only what changed (as the window does) and once whole. The two pictures
// must be the same pixel for pixel in every frame: the banner and the ad panels over a game whose answer
// buttons sink and whose mascot moves, a piece dragged across the banner, a scene switched under an open
// panel, the settings screen with the cross-promotion panel, the sticker screen with drags.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ads/ad_manager.hpp"
#include "app/app_settings.hpp"
#include "app/drag_script.hpp"
#include "app/game_decider.hpp"
#include "app/main_app_manager.hpp"
#include "app/quiz_game.hpp"
#include "engine/adnet/ad_placeholders.hpp"
#include "engine/adnet/banner_interstitial_network.hpp"
#include "engine/adnet/child_directed_network.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/backend/sdl/sdl_painter.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/ui_system.hpp"
#include "engine/storage/app_data.hpp"
#include "engine/storage/prefs.hpp"
#include "engine/storage/settings.hpp"
#include "parent/parent_lock.hpp"
#include "scenes/register.hpp"
#include "tests/app/app_test_support.hpp"
#include "tests/support/loopback_server.hpp"
#include "tools/sim/players.hpp"

namespace {

namespace fs = std::filesystem;
using tw::adnet::AdFormat;

// A window wider than the board, so bars at the sides are part of every picture. Small enough that a full
// paint per frame stays quick.
constexpr int kWidth = 720, kHeight = 500;

/** Two software renderers on surfaces of the same size: one repaints what changed, the other everything. */
class PaintPair {
  public:
    PaintPair() {
        for (int i = 0; i < 2; ++i) {
            surface_[i] = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
            renderer_[i] = surface_[i] ? SDL_CreateSoftwareRenderer(surface_[i]) : nullptr;
            if (renderer_[i]) painter_[i] = std::make_unique<tw::SdlPainter>(renderer_[i]);
        }
        if (ok()) {
            painter_[0]->setKeepsPicture(true);
            painter_[1]->setKeepsPicture(false);
        }
    }
    ~PaintPair() {
        for (int i = 0; i < 2; ++i) {
            painter_[i].reset();
            if (renderer_[i]) SDL_DestroyRenderer(renderer_[i]);
            if (surface_[i]) SDL_FreeSurface(surface_[i]);
        }
    }
    PaintPair(const PaintPair&) = delete;
    PaintPair& operator=(const PaintPair&) = delete;

    [[nodiscard]] bool ok() const { return painter_[0] && painter_[1]; }

    /**
     * Paints the list with both painters and compares the pictures; an empty
     * string when they are the same, else where they differ.
     */
    std::string paint(const tw::DrawList& list) {
        painter_[0]->paint(list);
        painter_[1]->paint(list);
        if (!painter_[0]->lastPaintWasFull()) {
            ++partial_;
            partialArea_ += painter_[0]->paintedAreaLastPaint();
        }
        SDL_RenderFlush(renderer_[0]);
        SDL_RenderFlush(renderer_[1]);
        int n = 0, x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
        for (int y = 0; y < kHeight; ++y) {
            const auto* a = static_cast<const Uint32*>(row(0, y));
            const auto* b = static_cast<const Uint32*>(row(1, y));
            if (std::memcmp(a, b, kWidth * sizeof(Uint32)) == 0) continue;
            for (int x = 0; x < kWidth; ++x)
                if (a[x] != b[x]) {
                    ++n;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        }
        if (n == 0) return {};
        return std::to_string(n) + " pixels differ, within x " + std::to_string(x0) + ".." +
               std::to_string(x1) + ", y " + std::to_string(y0) + ".." + std::to_string(y1);
    }
    /** Paints in which the first painter repainted only parts, and the pixels those parts held. */
    [[nodiscard]] int partialPaints() const { return partial_; }
    [[nodiscard]] int64_t partialArea() const { return partialArea_; }

  private:
    const void* row(int i, int y) const {
        return static_cast<const char*>(surface_[i]->pixels) + static_cast<ptrdiff_t>(y) * surface_[i]->pitch;
    }
    SDL_Surface* surface_[2] = {nullptr, nullptr};
    SDL_Renderer* renderer_[2] = {nullptr, nullptr};
    std::unique_ptr<tw::SdlPainter> painter_[2];
    int partial_ = 0;
    int64_t partialArea_ = 0;
};

/** A press, moves through screen points one a frame, and a release: a finger dragging. */
class PathDrag {
  public:
    void start(std::vector<tw::Vec2> points) {
        points_ = std::move(points);
        next_ = 0;
    }
    [[nodiscard]] bool busy() const { return next_ < points_.size(); }
    void step(tw::PointerSystem& pointer) {
        if (!busy()) return;
        const tw::Vec2 at = points_[next_];
        if (next_ == 0)
            pointer.press(at);
        else if (next_ + 1 == points_.size())
            pointer.release(at);
        else
            pointer.move(at);
        ++next_;
    }

  private:
    std::vector<tw::Vec2> points_;
    size_t next_ = 0;
};

class FullPaintInPlay : public ::testing::Test {
  protected:
    apptest::RealData data;
    std::unique_ptr<tw::HeadlessRunner> run;
    std::unique_ptr<PaintPair> paints;
    fs::path dataDir;
    tw::Handle<tapwise::QuizGame> running;
    tw::EventToken setupSubscription{};
    bool hasSubscription = false;
    tapwise::sim::DragPlayer simDrag;
    PathDrag drag;
    std::mt19937 rng{7};
    std::string failure;
    int framesPainted = 0;

    void SetUp() override {
        ASSERT_TRUE(data.ok()) << "the build's data folder";
        tw::Screen::setSize(kWidth, kHeight);
        tw::Prefs::close();
        tw::Prefs::deleteAll();
        dataDir =
            fs::temp_directory_path() / ("tapwise-fullpaint-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        tw::AppData::setFolder(dataDir);
        paints = std::make_unique<PaintPair>();
        ASSERT_TRUE(paints->ok()) << SDL_GetError();
    }
    void TearDown() override {
        if (hasSubscription) tapwise::GameDecider::OnGameSetup.unsubscribe(setupSubscription);
        paints.reset();
        run.reset();
        tw::AppData::setFolder({});
        tw::Settings::setDefaults(tapwise::kSettingDefaults);
        tw::Screen::setSize(1024, 768);
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }

    tw::Engine& engine() { return run->engine(); }

    /**
     * The app as it starts, the title open: with ads, both stand-in networks
     * fill at once and close a full-screen ad after `adSeconds`, the probe has
     * answered, and an ad is due after every `adsEvery` questions.
     */
    void openTitle(bool ads, int adsEvery = 2, double adSeconds = 3.0) {
        run = std::make_unique<tw::HeadlessRunner>();
        tapwise::bootstrap(engine(), {});
        if (ads) {
            tw::Settings::set("bannerNetworkBannerUnit", "test-banner");
            tw::Settings::set("bannerNetworkInterstitialUnit", "test-interstitial");
            tw::Settings::set("childNetworkBannerPlacement", "1");
            tw::Settings::set("childNetworkInterstitialPlacement", "2");
            tw::Settings::set("childNetworkVideoPlacement", "3");
            for (tw::adnet::AdNetwork* net :
                 {static_cast<tw::adnet::AdNetwork*>(
                      &engine().system<tw::adnet::BannerInterstitialNetwork>()),
                  static_cast<tw::adnet::AdNetwork*>(&engine().system<tw::adnet::ChildDirectedNetwork>())})
                for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Video}) {
                    auto& script = net->script(f);
                    script.outcome = tw::adnet::LoadOutcome::Fill;
                    script.latency = 0.2;
                    if (f != AdFormat::Banner) script.autoClose = adSeconds;
                }
        }
        setupSubscription = tapwise::GameDecider::OnGameSetup.subscribe(
            [this](tapwise::GameDecider&, tapwise::QuizGame& g) { running = &g; });
        hasSubscription = true;
        run->load("MenuScreenScene");
        frame();
        if (ads) {
            engine().dispatcher().send("OnNetWorkCheck", true);
            if (auto* m = tapwise::AdManager::instance()) m->numberOfActivitiesBetweenAds = adsEvery;
        }
    }
    void openGame(int category) {
        if (auto* holder = tapwise::MainAppManager::Instance()) holder->setLevel(category);
        run->load("GameScene");
    }

    /** One frame: this frame's part of a drag, the step, and both paints compared. False once they differ. */
    bool frame() {
        simDrag.step(engine().system<tw::PointerSystem>());
        drag.step(engine().system<tw::PointerSystem>());
        engine().step(tw::HeadlessRunner::kFrame);
        const std::string diff = paints->paint(engine().system<tw::RenderSystem>().drawList());
        ++framesPainted;
        if (!diff.empty() && failure.empty())
            failure = "frame " + std::to_string(framesPainted) + " (" + engine().sceneName() + ", t " +
                      std::to_string(engine().time()) + " s): " + diff;
        return diff.empty();
    }
    /** `n` frames, with a player's turn every `turnEvery` frames (0: none); stops at the first difference. */
    void play(int n, tapwise::sim::Player who = tapwise::sim::Player::None, int turnEvery = 30,
              const std::function<void(int)>& each = {}) {
        for (int i = 0; i < n; ++i) {
            if (who != tapwise::sim::Player::None && turnEvery > 0 && i % turnEvery == turnEvery - 1 &&
                !simDrag.busy() && !drag.busy()) {
                tapwise::sim::Turn turn{engine(), who, rng, simDrag, running.get()};
                if (!tapwise::sim::playParentScreen(turn)) tapwise::sim::playTurn(turn);
            }
            if (each) each(i);
            if (!frame()) return;
        }
    }
    tw::adnet::AdPlaceholders& placeholders() { return engine().system<tw::adnet::AdPlaceholders>(); }

    /** A piece the child can drag now: a drag handle that is on, on a collider that takes a press. */
    tw::GameObject* draggablePiece() {
        for (tw::GameObject* o : engine().objects()) {
            if (o->destroyed() || !o->activeInHierarchy()) continue;
            auto* d = o->getComponent<tapwise::DragScript>();
            auto* box = o->getComponent<tw::BoxCollider2D>();
            if (d && d->isActiveAndEnabled() && d->draggable && box && box->hittable()) return o;
        }
        return nullptr;
    }
    /** Drags `piece` down through the banner strip, along it, and back up to where it came from. */
    void dragThroughTheBanner(tw::GameObject& piece) {
        const tw::Vec2 from =
            tw::PointerSystem::worldToScreen(piece.getComponent<tw::BoxCollider2D>()->worldCenter());
        const tw::PixelRect board = tw::Screen::board();
        const float bannerY = board.y + board.h - 12.f;  // within the strip along the board's bottom
        std::vector<tw::Vec2> path{from};
        auto line = [&](tw::Vec2 a, tw::Vec2 b, int steps) {
            for (int i = 1; i <= steps; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(steps);
                path.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
            }
        };
        const tw::Vec2 low{from.x, bannerY}, along{board.x + board.w * 0.15f, bannerY};
        line(from, low, 8);
        line(low, along, 10);
        line(along, from, 8);
        path.push_back(from);
        drag.start(std::move(path));
    }
    /** Plays `rounds` rounds of the right player (`answerFrames` each), dragging a piece through the
        banner after each; returns how many pieces crossed it. */
    int playWithDragsThroughTheBanner(int rounds, int answerFrames) {
        int drags = 0;
        for (int round = 0; round < rounds && failure.empty(); ++round) {
            play(40, tapwise::sim::Player::Right, answerFrames);
            play(12);  // the player's drag ends
            if (tw::GameObject* piece = draggablePiece(); piece && !drag.busy() && !simDrag.busy()) {
                dragThroughTheBanner(*piece);
                ++drags;
                play(30);
            }
        }
        return drags;
    }
};

TEST_F(FullPaintInPlay, AGameWithTheBannerInterstitialsSinkingButtonsAndTheMascot) {
    openTitle(/*ads=*/true, /*adsEvery=*/2);
    openGame(4);  // addition and subtraction: answer buttons sink when wrong, the mascot cheers when right
    int panelFrames = 0, closings = 0, bannerFrames = 0;
    bool wasOpen = false;
    // The random player answers wrong often (buttons sink) and right sometimes (the mascot, the next
    // question); every second question an ad opens over the game and closes three seconds later.
    play(720, tapwise::sim::Player::Random, 20, [&](int) {
        const bool open = placeholders().panelOpen();
        panelFrames += open ? 1 : 0;
        closings += wasOpen && !open ? 1 : 0;
        wasOpen = open;
        bannerFrames += placeholders().strips().empty() ? 0 : 1;
    });
    EXPECT_EQ(failure, "");
    EXPECT_GT(bannerFrames, 300) << "the banner was up for most of the run";
    EXPECT_GE(closings, 1) << "an ad opened and closed";
    EXPECT_GT(panelFrames, 60);
    EXPECT_GT(paints->partialPaints(), 300) << "most frames repainted parts only";
}

TEST_F(FullPaintInPlay, ABubbleRoundOverTheLayeredBackground) {
    openTitle(/*ads=*/false);
    openGame(2);  // number bubbles: bubbles drift and grow over sky, clouds, hills and grass
    play(900, tapwise::sim::Player::Random, 25);
    EXPECT_EQ(failure, "");
    EXPECT_GT(paints->partialPaints(), 400) << "most frames repainted parts only";
}

TEST_F(FullPaintInPlay, AQuestionOfADraggedPieceCrossingTheBanner) {
    openTitle(/*ads=*/true, /*adsEvery=*/100);
    openGame(9);  // punctuation (marks dragged into a sentence) or verbs
    const int drags = playWithDragsThroughTheBanner(12, 20);
    EXPECT_EQ(failure, "");
    EXPECT_FALSE(placeholders().strips().empty()) << "the banner was up";
    EXPECT_GE(drags, 3) << "pieces crossed the banner";
}

TEST_F(FullPaintInPlay, ASceneSwitchedUnderAnOpenPanel) {
    openTitle(/*ads=*/true, /*adsEvery=*/1, /*adSeconds=*/4.0);
    openGame(1);
    bool switched = false;
    play(600, tapwise::sim::Player::Right, 30, [&](int) {
        if (!switched && placeholders().panelOpen()) {
            // Half a second into the ad, the title comes up beneath it.
            for (int i = 0; i < 15 && failure.empty(); ++i) frame();
            run->load("MenuScreenScene");
            switched = true;
        }
    });
    EXPECT_TRUE(switched) << "an ad opened";
    EXPECT_EQ(engine().sceneName(), "MenuScreenScene");
    EXPECT_EQ(failure, "");
}

TEST_F(FullPaintInPlay, TheSettingsScreenWithTheCrossPromotionPanel) {
    const fs::path document =
        fs::path(TAPWISE_SOURCE_DIR) / "docs" / "samples" / "crosspromo" / "crosspromo.json";
    const fs::path pictures = fs::path(TAPWISE_BINARY_DIR) / "samples" / "crosspromo" / "images";
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    nettest::LoopbackServer server;
    std::string text = read(document);
    const std::string host = "http://127.0.0.1:8000";
    for (size_t at = text.find(host); at != std::string::npos; at = text.find(host, at))
        text.replace(at, host.size(), server.url(""));
    server.serve("/crosspromo.json", text, "application/json");
    for (const auto& entry : fs::directory_iterator(pictures))
        server.serve("/images/" + entry.path().filename().string(), read(entry.path()),
                     entry.path().extension() == ".jpg" ? "image/jpeg" : "image/png");

    openTitle(/*ads=*/true);
    tw::Settings::set("crossPromoUrl", server.url("/crosspromo.json"));
    tw::Settings::set("crossPromoAppId", "Tapwise");
    run->load("SettingScreen");
    // The downloads come on other threads in wall time: frames go on (painted) until the button shows.
    ASSERT_TRUE(nettest::stepUntil(*run, [&] {
        frame();
        return engine().find("CrossPromoButton") != nullptr || !failure.empty();
    }));
    ASSERT_EQ(failure, "");
    for (int visit = 0; visit < 2 && failure.empty(); ++visit) {
        engine().system<tw::UISystem>().tap(engine().find("CrossPromoButton"));
        play(150);
        EXPECT_NE(engine().find("CrossPromoCanvas"), nullptr) << "the panel is open";
        // A tile's link brings up the grown-ups question over the panel: a child's year shakes it away the
        // first time, its close button ends it the second.
        engine().system<tw::UISystem>().tap(engine().find("PromoTile3"));
        play(30);
        auto* gate = engine().findObjectOfType<tapwise::ParentLock>();
        ASSERT_NE(gate, nullptr);
        ASSERT_TRUE(gate->panelShown());
        if (visit == 0 && gate->textInput) {
            gate->textInput->setText(std::to_string(gate->validYear + 10));
            engine().system<tw::UISystem>().tap(engine().find("GateConfirm"));
        } else if (tw::GameObject* gateClose = engine().find("GateClose")) {
            engine().system<tw::UISystem>().tap(gateClose);
        }
        play(60);
        engine().system<tw::UISystem>().tap(engine().find("PromoClose"));
        play(60);
    }
    // The screen's own buttons, the grown-ups question shaking at wrong years, the rating pop-up.
    const int before = paints->partialPaints();
    play(300, tapwise::sim::Player::Random, 15);
    EXPECT_EQ(failure, "");
    EXPECT_GT(paints->partialPaints() - before, 100) << "parts of the screen were repainted";
}

TEST_F(FullPaintInPlay, TheStickerScreenWithDrags) {
    openTitle(/*ads=*/true);
    run->load("StickerScene");
    // The player's own drag onto the page, then one through the banner.
    const int drags = playWithDragsThroughTheBanner(8, 10);
    EXPECT_EQ(failure, "");
    EXPECT_FALSE(placeholders().strips().empty()) << "the banner was up";
    EXPECT_GE(drags, 2);
}

}  // namespace
