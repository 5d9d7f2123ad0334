// Pictures in memory (downloads) paint like pictures from files: on a software renderer, no window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/sdl/sdl_painter.hpp"
#include "engine/net/image.hpp"

namespace {

TEST(SdlPainterPictures, APictureInMemoryPaintsItsPixelsOnce) {
    // RGBA32 means the bytes lie as R, G, B, A on any machine, which is how at() reads them.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        // Left half red, right half green, fully opaque.
        auto img = std::make_shared<tw::Image>(tw::Image::blank(20, 10));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                uint8_t* p = img->pixel(x, y);
                p[0] = x < 10 ? 255 : 0;
                p[1] = x < 10 ? 0 : 255;
                p[3] = 255;
            }
        // The painter's textures belong to the renderer, so the enclosing block ends its life
        // before the renderer is destroyed.
        tw::SdlPainter painter(renderer);
        tw::DrawList list;
        list.background = tw::Color::white();
        tw::DrawItem it;
        // Position and size now count in target pixels: centred on (100, 50) and 200 x 100 large,
        // the 20 x 10 picture fills the surface at ten times its size.
        it.screenSpace = true;
        it.pixels = img;
        it.position = {100, 50, 0};
        it.size = {200, 100};
        list.items = {it};
        for (int i = 0; i < 3; ++i) painter.paint(list);
        EXPECT_EQ(painter.missingLastPaint(), 0);
        EXPECT_EQ(painter.textureCount(), 1u) << "one texture per picture, made once";

        auto at = [&](int x, int y) {
            const auto* p = static_cast<const uint8_t*>(target->pixels) + y * target->pitch + x * 4;
            return SDL_Color{p[0], p[1], p[2], p[3]};
        };
        // Both samples are 60 pixels from the seam at x = 100, clear of any blending there.
        SDL_Color left = at(40, 50), right = at(160, 50);
        EXPECT_GT(left.r, 200);
        EXPECT_LT(left.g, 50);
        EXPECT_LT(right.r, 50);
        EXPECT_GT(right.g, 200);

        list.items.clear();
        // img and it still hold the picture, so its texture goes for want of use, not because the
        // picture has died.
        for (uint64_t i = 0; i < tw::SdlPainter::kEvictAfter + 30; ++i) painter.paint(list);
        EXPECT_EQ(painter.textureCount(), 0u);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

}  // namespace
