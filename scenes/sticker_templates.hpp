#pragma once
// The sticker screen's sticker: the template the screen copies for its
// choices and stored placements, the images in their order, and one
// template per image under the sticker template folder, which the sticker
// file names. Configuration only.
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/render/sprite.hpp"

namespace tapwise::stickerkit {

/** The sticker images by index: 0 is the blank back (never offered), then the friendly ones. */
std::span<const std::string_view> imageNames();
/** The sprites of imageNames(), loaded from sprites/stickers/. */
std::vector<tw::SpritePtr> images();
/** The screen's sticker: the blank image, a box collider its size, a DragScript. */
tw::Template stickerTemplate();
/** Registers "prefabs/<name>" for every image but the blank: the sticker showing that image. */
void registerStickerTemplates(tw::Engine& engine);

}  // namespace tapwise::stickerkit
