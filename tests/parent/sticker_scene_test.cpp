// The shipped sticker screen: reached from the progress screen and back, its
// images and templates, and what a sticker does when it is let go: on the
// page it is stored and sticks, so it is there at the next visit; anywhere
// else it stays on offer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/drag_script.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/storage/app_data.hpp"
#include "parent/key_settings.hpp"
#include "parent/sticker_controller.hpp"
#include "scenes/sticker_templates.hpp"
#include "tests/parent/parent_world.hpp"

namespace {

namespace fs = std::filesystem;

class StickerScreen : public parenttest::ParentWorld {
  protected:
    fs::path dir =
        fs::temp_directory_path() / ("tapwise-sticker-screen-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path previousData;

    void SetUp() override {
        ParentWorld::SetUp();
        fs::remove_all(dir);
        previousData = tw::AppData::folder();
        tw::AppData::setFolder(dir / "data");
        tw::Prefs::open(dir);
    }
    void TearDown() override {
        run.reset();
        tw::Prefs::close();
        tw::Prefs::deleteAll();
        tw::AppData::setFolder(previousData);
        fs::remove_all(dir);
    }

    tapwise::StickerController* controller() {
        return engine().findObjectOfType<tapwise::StickerController>();
    }

    /** A finger on the object's centre, moved to a world point over a few frames, and lifted. */
    void drag(tw::GameObject* obj, tw::Vec3 to) {
        ASSERT_NE(obj, nullptr);
        auto& pointer = engine().system<tw::PointerSystem>();
        const tw::Vec3 from = obj->transform().position();
        pointer.press(tw::PointerSystem::worldToScreen(from));
        run->frames(1);
        for (int step = 1; step <= 4; ++step) {
            pointer.move(
                tw::PointerSystem::worldToScreen(tw::lerp(from, to, static_cast<float>(step) / 4.f)));
            run->frames(1);
        }
        pointer.release(tw::PointerSystem::worldToScreen(to));
        run->frames(1);
    }
};

TEST_F(StickerScreen, TheProgressScreenLeadsThereAndBack) {
    ASSERT_TRUE(data.ok());
    openAt("ProgressScene");
    tap("StickersButton");
    run->frames(1);
    ASSERT_EQ(engine().sceneName(), "StickerScene");
    EXPECT_TRUE(run->logs().contains("stickers started"));
    for (int i = 1; i <= 4; ++i) EXPECT_NE(find("sticker" + std::to_string(i)), nullptr) << i;
    EXPECT_NE(tapwise::KeySettings::Instance(), nullptr);
    run->advance(tw::PointerSystem::kSettle);  // a new screen takes presses after a short settle
    tap("BackButton");
    run->frames(1);
    EXPECT_EQ(engine().sceneName(), "ProgressScene");
}

TEST_F(StickerScreen, EveryImageIsDrawnAndHasItsTemplate) {
    ASSERT_TRUE(data.ok());
    openAt("StickerScene");
    const auto names = tapwise::stickerkit::imageNames();
    EXPECT_GE(names.size(), 9u) << "the blank and eight friendly stickers at least";
    const auto images = controller()->stickerObjects;
    ASSERT_EQ(images.size(), names.size());
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(std::string(names[i]));
        ASSERT_NE(images[i], nullptr) << "no sprites/stickers/" << names[i];
        EXPECT_EQ(images[i]->pixelWidth, 100);
        if (i > 0) {
            EXPECT_TRUE(engine().hasTemplate("prefabs/" + std::string(names[i])));
        }
    }
    EXPECT_FALSE(engine().hasTemplate("prefabs/blank")) << "the blank is nobody's sticker";
    // Each copy is grabbed by its whole picture.
    auto* sticker = find("sticker1");
    ASSERT_NE(sticker, nullptr);
    EXPECT_EQ(sticker->getComponent<tw::BoxCollider2D>()->size, (tw::Vec2{1, 1}));
}

TEST_F(StickerScreen, AStickerLetGoOnThePageIsStoredAndSticksThere) {
    ASSERT_TRUE(data.ok());
    openAt("StickerScene");
    auto* onPage = find("sticker1");
    auto* offPage = find("sticker2");
    ASSERT_TRUE(onPage && offPage);
    const int image = onPage->getComponent<tapwise::DragScript>()->spriteNumber;

    drag(onPage, {-1.f, 0.5f, 0.f});
    EXPECT_NEAR(onPage->transform().position().x, -1.f, 0.02f);
    EXPECT_EQ(tw::Prefs::getInt("numberOfStickers"), 1);
    EXPECT_EQ(tw::Prefs::getInt("savedStickerListNumber1"), image);
    EXPECT_NEAR(tw::Prefs::getFloat("savedSticker1x"), -1.f, 0.02f);
    EXPECT_NEAR(tw::Prefs::getFloat("savedSticker1y"), 0.5f, 0.02f);
    EXPECT_FALSE(onPage->getComponent<tapwise::DragScript>()->draggable);

    // Stuck: a second drag neither moves it nor stores it again.
    drag(onPage, {3.f, 2.f, 0.f});
    EXPECT_NEAR(onPage->transform().position().x, -1.f, 0.02f);
    EXPECT_EQ(tw::Prefs::getInt("numberOfStickers"), 1);

    // Let go beside the page (on the hint), a sticker stays on offer and nothing is stored.
    drag(offPage, {-3.9f, -3.3f, 0.f});
    EXPECT_NEAR(offPage->transform().position().x, -3.9f, 0.02f);
    EXPECT_EQ(tw::Prefs::getInt("numberOfStickers"), 1);
    EXPECT_TRUE(offPage->getComponent<tapwise::DragScript>()->draggable);
    EXPECT_EQ(run->logs().count("sticker placed"), 2) << "every release the handle saw is logged";

    // The next visit shows it where it was put, stuck, beside four new choices.
    openAt("StickerScene");
    auto* c = controller();
    ASSERT_EQ(c->restored().size(), 1u);
    auto* again = c->restored()[0].get();
    EXPECT_NEAR(again->transform().position().x, -1.f, 0.02f);
    EXPECT_NEAR(again->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(again->getComponent<tw::SpriteRenderer>()->sprite,
              c->stickerObjects[static_cast<size_t>(image)]);
    EXPECT_FALSE(again->getComponent<tapwise::DragScript>()->draggable);
    EXPECT_EQ(c->choices().size(), 4u);
}

TEST_F(StickerScreen, TheDropZoneIsThePageExactlyAsDrawn) {
    ASSERT_TRUE(data.ok());
    openAt("StickerScene");
    auto* c = controller();
    ASSERT_NE(c, nullptr);
    // The drawn page is the blue-edged card of the page sprite (its shadow below is not page).
    std::ifstream in(fs::path(TAPWISE_SOURCE_DIR) / "resources/sprites/stickers/board.svg");
    std::stringstream svg;
    svg << in.rdbuf();
    std::smatch m;
    const std::string text = svg.str();
    ASSERT_TRUE(std::regex_search(text, m,
                                  std::regex(R"re(<rect x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" )re"
                                             R"re(height="([0-9.]+)" rx="([0-9.]+)" fill="#64B5F6")re")));
    const float x = std::stof(m[1]), y = std::stof(m[2]), w = std::stof(m[3]), h = std::stof(m[4]);
    const float rx = std::stof(m[5]);
    auto* page = find("Page");
    ASSERT_NE(page, nullptr);
    const auto* sprite = page->getComponent<tw::SpriteRenderer>()->sprite.get();
    ASSERT_NE(sprite, nullptr);
    const tw::Vec3 centre = page->transform().position();
    const float left = centre.x - static_cast<float>(sprite->pixelWidth) / 200.f;
    const float top = centre.y + static_cast<float>(sprite->pixelHeight) / 200.f;
    EXPECT_NEAR(c->boardMin.x, left + x / 100.f, 1e-4f);
    EXPECT_NEAR(c->boardMax.x, left + (x + w) / 100.f, 1e-4f);
    EXPECT_NEAR(c->boardMax.y, top - y / 100.f, 1e-4f);
    EXPECT_NEAR(c->boardMin.y, top - (y + h) / 100.f, 1e-4f);
    EXPECT_NEAR(c->boardCornerRadius, rx / 100.f, 1e-4f);

    // Let go a pixel inside the drawn edge a sticker is kept; a pixel outside it stays on offer.
    struct Case {
        const char* what;
        tw::Vec3 at;
        bool kept;
    } cases[] = {
        {"just inside the bottom edge", {0.f, c->boardMin.y + 0.01f, 0.f}, true},
        {"just below it, on the shadow", {1.f, c->boardMin.y - 0.01f, 0.f}, false},
        {"in the top-right corner, outside its curve",
         {c->boardMax.x - 0.03f, c->boardMax.y - 0.03f, 0.f},
         false},
        {"along the top edge, past the curve", {c->boardMax.x - 0.35f, c->boardMax.y - 0.01f, 0.f}, true},
    };
    int stored = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        auto* sticker = find("sticker" + std::to_string(i + 1));
        drag(sticker, cases[i].at);
        EXPECT_NEAR(sticker->transform().position().y, cases[i].at.y, 0.02f)
            << "it rests where it was let go";
        stored += cases[i].kept ? 1 : 0;
        EXPECT_EQ(tw::Prefs::getInt("numberOfStickers"), stored);
        EXPECT_EQ(sticker->getComponent<tapwise::DragScript>()->draggable, !cases[i].kept);
    }
}

}  // namespace
