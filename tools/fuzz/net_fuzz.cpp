// Fuzz target for what downloads hand to the app: the JSON view and the
// picture decoder with its caps and its scale-down to a box. Any bytes must give a document or nothing,
// a picture within the caps or an error, and never a crash; what they do
// give must read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/net/image.hpp"
#include "engine/net/json.hpp"

namespace {

/** Reads every value of a document the ways the app does. */
void walk(const tw::Json& j, int depth) {
    if (depth > tw::Json::kMaxDepth + 1) std::abort();  // parse promised no deeper
    auto text = j.text();
    if (text) {
        auto n = j.toInt32();
        if (n != tw::parseInt32(*text)) std::abort();
        if (n && tw::parseInt32(std::to_string(*n)) != n) std::abort();
    }
    if (j.isObject()) {
        const auto keys = j.keys();
        if (keys.size() != j.count()) std::abort();
        for (const auto& k : keys) {
            if (!j.has(k)) std::abort();
            walk(j[k], depth + 1);
        }
    } else if (j.isArray()) {
        for (size_t i = 0; i < j.count(); ++i) walk(j.at(i), depth + 1);
        if (j.at(j.count()).exists()) std::abort();
    } else if (j.count() != 0) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The JSON view: parse, read everything, and write back what reads the same again.
    if (auto doc = tw::Json::parse(bytes)) {
        walk(*doc, 0);
        const std::string once = doc->dump();
        auto again = tw::Json::parse(once);
        if (!again || again->dump() != once) std::abort();
    }
    (void)tw::parseInt32(bytes);

    // The picture path as downloads take it: decode within the caps, and a PNG copy that decodes the same.
    const tw::ImageLimits limits;
    tw::DecodedImage d = tw::decodeImage(bytes, limits);
    if (d.image) {
        const tw::Image& img = *d.image;
        if (img.width < 1 || img.height < 1 || img.width > limits.maxWidth || img.height > limits.maxHeight)
            std::abort();
        if (img.rgba.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4)
            std::abort();
        if (!d.error.empty()) std::abort();
        if (img.width * img.height <= 256 * 256) {
            auto png = tw::encodePng(img);
            if (!png) std::abort();
            tw::DecodedImage back = tw::decodeImage(*png, limits);
            if (!back.image || back.image->rgba != img.rgba) std::abort();
        }
        // Decoded into a box it is the same picture, scaled down to fit and no larger.
        tw::ImageLimits boxed = limits;
        boxed.fitWidth = 37;
        boxed.fitHeight = 23;
        const tw::DecodedImage small = tw::decodeImage(bytes, boxed);
        if (!small.image || !small.image->valid()) std::abort();
        const tw::ImageSize want = tw::fitWithin({img.width, img.height}, {37, 23});
        if (small.image->width != want.width || small.image->height != want.height) std::abort();
        if (small.image->width > 37 || small.image->height > 23) std::abort();
    } else if (d.error.empty()) {
        std::abort();
    }
    return 0;
}
