#pragma once
// Small generated pictures for network and image tests: a pattern, its PNG and its JPEG bytes.
#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/net/image.hpp"

namespace nettest {

/** A picture whose every pixel differs from its neighbours (colour by position, alpha from `seed`). */
inline tw::Image patternImage(int width, int height, uint8_t seed = 0, bool opaque = false) {
    tw::Image img = tw::Image::blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 255 / std::max(width - 1, 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(height - 1, 1));
            p[2] = static_cast<uint8_t>((x + y) * 16 + seed);
            p[3] = static_cast<uint8_t>(opaque ? 255 : 255 - ((x * 7 + y * 3 + seed) % 128));
        }
    return img;
}

inline std::string pngBytes(const tw::Image& img) {
    return tw::encodePng(img).value_or(std::string());
}

/** The JPEG of a picture (its alpha dropped), through SDL_image's writer and a file of our own. */
inline std::string jpegBytes(const tw::Image& img, int quality = 90) {
    static std::atomic<int> serial{0};
    const auto path = std::filesystem::temp_directory_path() / ("tapwise-test-" + std::to_string(::getpid()) +
                                                                "-" + std::to_string(serial++) + ".jpg");
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgba.data()), img.width, img.height, 32,
                                           img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return {};
    const int rc = IMG_SaveJPG(s, path.c_str(), quality);
    SDL_FreeSurface(s);
    if (rc != 0) return {};
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return bytes;
}

}  // namespace nettest
