/*
 * Builds stickers from one ordered list of image names, so that the sprite list and the registered
 * templates agree on which images exist. One builder makes the blank sticker and the named ones
 * alike; they differ only in the image it is given.
 */
#include "scenes/sticker_templates.hpp"

#include <string>

#include "app/drag_script.hpp"
#include "engine/input/collider.hpp"
#include "parent/sticker_controller.hpp"

namespace tapwise::stickerkit {
namespace {

// The blank must stay first: stickerTemplate() shows entry 0 and the registration skips it.
// Inserting a name in the middle shifts the index of each later sprite in images().
constexpr std::string_view kNames[] = {"blank", "cat",      "dog",  "owl",           "frog", "bunny",
                                       "bear",  "ladybird", "star", "shooting-star", "whale"};
constexpr int kSortingOrder = 5;

tw::SpritePtr imageOf(std::string_view name) {
    return tw::Sprite::load("sprites/stickers/" + std::string(name));
}

/** A sticker showing `image`: the sprite first, so the collider takes its size. */
void buildSticker(tw::GameObject& root, std::string_view image) {
    auto* sprite = root.addComponent<tw::SpriteRenderer>();
    sprite->sprite = imageOf(image);
    sprite->sortingOrder = kSortingOrder;
    root.addComponent<tw::BoxCollider2D>();
    root.addComponent<DragScript>();
}

}  // namespace

std::span<const std::string_view> imageNames() {
    return kNames;
}

std::vector<tw::SpritePtr> images() {
    std::vector<tw::SpritePtr> out;
    for (std::string_view n : kNames) out.push_back(imageOf(n));
    return out;
}

tw::Template stickerTemplate() {
    return tw::Template{"Sticker", [](tw::GameObject& root) { buildSticker(root, kNames[0]); }};
}

void registerStickerTemplates(tw::Engine& engine) {
    // subspan(1) leaves out the blank. The builder keeps its own copy of n, whose characters are a
    // string literal, so it can run long after this loop has ended.
    for (std::string_view n : imageNames().subspan(1))
        engine.registerTemplate(
            std::string(StickerController::kTemplateFolder) + std::string(n),
            tw::Template{std::string(n), [n](tw::GameObject& root) { buildSticker(root, n); }});
}

}  // namespace tapwise::stickerkit
