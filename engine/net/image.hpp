#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

/**
 * A decoded picture: 8-bit RGBA pixels, rows top to bottom, no padding and
 * no mip levels. Shared read-only once made (sprites and the window's
 * texture cache hold it); `id` tells pictures apart for caching.
 */
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
    uint64_t id = 0;

    /** A blank picture (all zero) with a fresh id; an empty one for sizes below 1. */
    [[nodiscard]] static Image blank(int width, int height);
    /** The four bytes of one pixel (no bounds check). */
    [[nodiscard]] const uint8_t* pixel(int x, int y) const {
        return rgba.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
    [[nodiscard]] uint8_t* pixel(int x, int y) {
        return rgba.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
    /** Whether it is a picture: at least 1 x 1, with exactly width * height * 4 bytes. */
    [[nodiscard]] bool valid() const {
        return width > 0 && height > 0 &&
               rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    }
    /** A new id for a picture made or changed by hand. */
    [[nodiscard]] static uint64_t nextId();
};
using ImagePtr = std::shared_ptr<const Image>;

/**
 * What a decode may produce. `maxWidth` x `maxHeight` is the largest picture
 * decoded at all: the decoder builds the whole picture before it can shrink
 * it, so a bigger one is refused from its header before any pixel memory is
 * taken (4096 x 4096 RGBA is 64 MiB while it decodes). A picture larger than
 * `fitWidth` x `fitHeight` (when both are above 0) is then scaled down,
 * keeping its proportions, until it fits: what a decode returns never holds
 * more than fitWidth * fitHeight pixels.
 */
struct ImageLimits {
    int maxWidth = 4096;
    int maxHeight = 4096;
    int fitWidth = 0;
    int fitHeight = 0;
};

/** A width and a height in pixels. */
struct ImageSize {
    int width = 0;
    int height = 0;
    friend bool operator==(ImageSize, ImageSize) = default;
};

/**
 * The size a width x height picture is scaled down to so it fits within
 * boxWidth x boxHeight with its proportions kept (each side at least 1); the
 * size itself when it fits already or the box is empty.
 */
[[nodiscard]] ImageSize fitWithin(ImageSize size, ImageSize box);

/**
 * A picture scaled down to fit within boxWidth x boxHeight (fitWithin) by
 * averaging the pixels each new pixel covers, weighted by their alpha so
 * transparent pixels lend no colour. The picture itself (same pixels, same
 * id) when it fits already; an empty one for an invalid picture.
 */
[[nodiscard]] Image scaleDown(const Image& image, ImageSize box);

/** What decoding gave: a picture, or why there is none. */
struct DecodedImage {
    ImagePtr image;
    std::string error;
    [[nodiscard]] explicit operator bool() const { return image != nullptr; }
};

/**
 * Decodes PNG or JPEG bytes (told apart by their signature) into RGBA8,
 * scaled down to the limits' fit box. Anything else, a size of 0 or over the
 * limits (read from the header, so a huge picture costs nothing), or bytes
 * that do not decode give an error and no picture, never a half-made one.
 * Safe to call from any thread (the picture thread decodes with it).
 */
[[nodiscard]] DecodedImage decodeImage(std::string_view bytes, ImageLimits limits = {});

/** The PNG file of a picture; nullopt for an empty or inconsistent one. */
[[nodiscard]] std::optional<std::string> encodePng(const Image& image);

}  // namespace tw
