// Sprites: the size read from SVG or PNG headers, one log line for what
// cannot be read, caching, and world bounds through rotation, scale and parents.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/backend/headless/runner.hpp"
#include "engine/render/sprite.hpp"
#include "tests/engine/render/temp_data.hpp"

using namespace tw;
using twtest::svg;
using twtest::TempData;

namespace {

/** The first 24 bytes of a PNG: signature, IHDR length and type, width and height. */
std::string pngHeader(uint32_t w, uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    // The explicit length keeps the leading zero bytes; built from the bare literal, the string
    // would end at the first of them and be empty.
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    // Width and height are written with the highest byte first: 300 becomes 00 00 01 2C.
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
    s += std::string("\x08\x06\0\0\0", 5);
    return s;
}

TEST(SpriteLoad, ReadsPixelSizeFromSvgAndPng) {
    struct Case {
        const char* name;
        std::string file, content;
        int w, h;
    } cases[] = {
        {"px", "a.svg", svg(256, 128), 256, 128},
        {"unitless", "b.svg", R"(<svg width="30" height='40' xmlns="http://www.w3.org/2000/svg"></svg>)", 30,
         40},
        {"viewBox only", "c.svg", R"(<svg viewBox="0 0 64,32"></svg>)", 64, 32},
        {"percent falls back to viewBox", "d.svg",
         R"(<svg width="100%" height="100%" viewBox="10 10 50 20"/>)", 50, 20},
        {"after prolog and comment", "e.svg",
         "<?xml version=\"1.0\"?>\n<!-- <svgx width=\"1\" height=\"1\"> -->\n<svg\n  stroke-width=\"9\"\n  "
         "width=\"12.6px\" "
         "height=\"7px\">",
         13, 7},
        {"png", "f.png", pngHeader(300, 150), 300, 150},
    };
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> files;
    // The file name serves twice: "a.svg" is the file in the folder and "sprites/a.svg" the
    // resource path that the index maps to it.
    for (auto& c : cases) files.push_back({std::string("sprites/") + c.file, {c.file, c.content}});
    // The folder has to outlive the loads below, since its destructor restores the old root and
    // deletes the files.
    TempData data(files);
    ASSERT_TRUE(data.ok());
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Sprite::load(std::string("sprites/") + c.file);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->path, std::string("sprites/") + c.file);
        // The rows pin down which numbers count. A viewBox gives its last two, so "10 10 50 20" is
        // 50 by 20. A width of "12.6px" rounds to 13, and neither the stroke-width of 9 nor the
        // tag inside the comment may be taken for the size.
        EXPECT_EQ(s->pixelWidth, c.w);
        EXPECT_EQ(s->pixelHeight, c.h);
        // One world unit is 100 pixels, so a width of 256 gives 2.56.
        EXPECT_FLOAT_EQ(s->size().x, static_cast<float>(c.w) / 100.f);
    }
}

TEST(SpriteLoad, CachesByPathAndRereadsForANewDataFolder) {
    LogCapture logs;
    // Declared outside both blocks so that the first sprite is still held after its folder is
    // gone.
    SpritePtr first;
    {
        TempData data({{"sprites/ui/play", {"play.svg", svg(200, 100)}}});
        first = Sprite::load("sprites/ui/play");
        ASSERT_NE(first, nullptr);
        // This compares pointers, so a second read that produced an equal sprite would still fail.
        EXPECT_EQ(Sprite::load("sprites/ui/play"), first);
    }
    {
        // The resource path is the same but leads to another file in another folder, so a cache
        // keyed by the resource path alone would wrongly return the 200 pixel sprite.
        TempData other({{"sprites/ui/play", {"other/play.svg", svg(50, 60)}}});
        auto second = Sprite::load("sprites/ui/play");
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->pixelWidth, 50);
        EXPECT_EQ(first->pixelWidth, 200);  // the old sprite stays what it was
    }
}

TEST(SpriteLoad, MissingOrUnreadableGivesNullAndOneLogLine) {
    TempData data({
        {"sprites/nosize", {"nosize.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>"}},
        {"sprites/notsvg", {"notsvg.svg", "hello"}},
        {"sprites/zero", {"zero.svg", svg(0, 10)}},
        {"sprites/huge", {"huge.svg", R"(<svg width="1e30" height="5"/>)"}},
        {"sprites/badpng", {"bad.png", "\x89PNG\r\n\x1a\n garbage"}},
        {"sprites/empty", {"empty.svg", ""}},
    });
    ASSERT_TRUE(data.ok());
    LogCapture logs;
    for (const char* p : {"sprites/nosize", "sprites/notsvg", "sprites/zero", "sprites/huge",
                          "sprites/badpng", "sprites/empty"}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Sprite::load(p), nullptr);
        // The repeat matters: a failed load has to be remembered too, or the count below would be
        // 2.
        EXPECT_EQ(Sprite::load(p), nullptr);
        EXPECT_EQ(logs.count(std::string("Sprite has no readable size: ") + p), 1);
    }
    // Clearing drops the six messages from the loop, so the total below counts only the loads that
    // follow.
    logs.clear();
    EXPECT_EQ(Sprite::load("sprites/absent"), nullptr);
    EXPECT_EQ(Sprite::load("sprites/absent"), nullptr);
    // This path is not in the index, so it is treated as one more missing resource. Three loads of
    // two different paths make two lines.
    EXPECT_EQ(Sprite::load("../etc/passwd"), nullptr);
    // Resources reports each missing path once; nothing is added on top.
    EXPECT_EQ(logs.lines().size(), 2u);
    EXPECT_EQ(logs.count("sprites/absent"), 1);
}

TEST(SpriteLoad, TheNameIsTheLastPartOfThePath) {
    TempData data({{"sprites/words/pictures/apple", {"words/pictures/apple.svg", svg(80, 80)}},
                   {"top", {"top.svg", svg(10, 10)}}});
    ASSERT_TRUE(data.ok());
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"sprites/words/pictures/apple", "apple"}, {"top", "top"}};
    // The name starts after the last slash; "top" has no slash and is its own name.
    for (const auto& c : cases) {
        auto s = Sprite::load(c.path);
        ASSERT_NE(s, nullptr) << c.path;
        EXPECT_EQ(s->name(), c.name);
    }
    EXPECT_EQ(Sprite::solid(4, 4)->name(), "");
}

TEST(SpriteLoad, SolidSpritesHaveNoFile) {
    // A negative side becomes 0 while the other side is kept.
    auto s = Sprite::solid(300, -5);
    EXPECT_TRUE(s->path.empty());
    EXPECT_EQ(s->pixelWidth, 300);
    EXPECT_EQ(s->pixelHeight, 0);
}

// A failure is reported at a line in this helper, so callers that loop over cases need
// SCOPED_TRACE to show which one failed. The tolerance absorbs rounding in the sines and cosines.
void expectBounds(const SpriteRenderer::Bounds& b, Vec3 center, Vec2 size) {
    EXPECT_NEAR(b.center.x, center.x, 1e-4);
    EXPECT_NEAR(b.center.y, center.y, 1e-4);
    EXPECT_NEAR(b.center.z, center.z, 1e-4);
    EXPECT_NEAR(b.size.x, size.x, 1e-4);
    EXPECT_NEAR(b.size.y, size.y, 1e-4);
}

TEST(SpriteBounds, FollowTheFullWorldTransform) {
    HeadlessRunner run;
    Engine& e = run.engine();
    // At 45 degrees a 2 by 1 sprite spans 2 * cos 45 + 1 * sin 45 = 3 / √2, about 2.12, along both
    // axes.
    const float r2 = std::sqrt(2.f);
    // Sizes start from the 200 by 100 pixel sprite, 2 by 1 units. In "parented" it doubles to 4 by
    // 2 and the quarter turn makes that 2 by 4, with z = 1 + 2 = 3. In the last case the child's
    // turn comes first, giving 1 by 2, and the parent's x scale then makes 3 by 2; multiplying the
    // scales before turning would give 1 by 6. A negative scale mirrors the sprite but the size
    // stays positive.
    struct Case {
        const char* name;
        Vec3 parentPos, parentEuler, parentScale;
        Vec3 pos, euler, scale;
        Vec3 center;
        Vec2 size;
    } cases[] = {
        {"plain", {}, {}, {1, 1, 1}, {1, 2, 3}, {}, {1, 1, 1}, {1, 2, 3}, {2, 1}},
        {"scaled", {}, {}, {1, 1, 1}, {0, 0, 0}, {}, {2, 3, 1}, {0, 0, 0}, {4, 3}},
        {"negative scale", {}, {}, {1, 1, 1}, {0, 0, 0}, {}, {-1, 1, 1}, {0, 0, 0}, {2, 1}},
        {"rotated 90", {}, {}, {1, 1, 1}, {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {0, 0, 0}, {1, 2}},
        {"rotated 45", {}, {}, {1, 1, 1}, {0, 0, 0}, {0, 0, 45}, {1, 1, 1}, {0, 0, 0}, {3 / r2, 3 / r2}},
        // Parent at (10,0) turned 90 and scaled 2: the child's (1,0) offset lands at (10,2).
        {"parented", {10, 0, 1}, {0, 0, 90}, {2, 2, 1}, {1, 0, 2}, {}, {1, 1, 1}, {10, 2, 3}, {2, 4}},
        {"parent scale then child turn",
         {},
         {},
         {3, 1, 1},
         {0, 0, 0},
         {0, 0, 90},
         {1, 1, 1},
         {0, 0, 0},
         {3, 2}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = e.createObject("parent");
        parent->transform().setLocalPosition(c.parentPos);
        parent->transform().setLocalEulerAngles(c.parentEuler);
        parent->transform().setLocalScale(c.parentScale);
        GameObject* child = e.createObject("child", parent);
        child->transform().setLocalPosition(c.pos);
        child->transform().setLocalEulerAngles(c.euler);
        child->transform().setLocalScale(c.scale);
        auto* r = child->addComponent<SpriteRenderer>();
        r->sprite = Sprite::solid(200, 100);
        // No frame runs between setting the transforms and reading the bounds, so they cannot
        // depend on an update having refreshed them.
        expectBounds(r->bounds(), c.center, c.size);
        e.destroy(parent);
        run.frames(1);
    }
}

TEST(SpriteBounds, ReadableAtOnceAfterSpriteOrScaleChange) {
    HeadlessRunner run;
    GameObject* o = run.engine().createObject("o");
    o->transform().setLocalPosition({1, 1, 0});
    auto* r = o->addComponent<SpriteRenderer>();
    // Without a sprite the bounds shrink to a point at the object's position rather than at the
    // origin.
    expectBounds(r->bounds(), {1, 1, 0}, {0, 0});  // no sprite yet
    r->sprite = Sprite::solid(100, 100);
    expectBounds(r->bounds(), {1, 1, 0}, {1, 1});
    o->transform().setLocalScale({0.5f, 4, 1});
    expectBounds(r->bounds(), {1, 1, 0}, {0.5f, 4});
    // The sprite scales about its centre at (1, 1): half of height 4 below gives 1 - 2 = -1, and
    // half of width 0.5 to the right gives 1 + 0.25 = 1.25.
    EXPECT_NEAR(r->bounds().min().y, -1, 1e-5);
    EXPECT_NEAR(r->bounds().max().x, 1.25, 1e-5);
    r->sprite = nullptr;
    expectBounds(r->bounds(), {1, 1, 0}, {0, 0});
}

}  // namespace
