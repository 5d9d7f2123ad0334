/*
 * Hands the URL to SDL, maps its zero-for-success result to true, and logs SDL's error otherwise.
 */
#include "engine/backend/sdl/sdl_url_launcher.hpp"

#include <SDL.h>

#include "engine/core/log.hpp"

namespace tw {

bool SdlUrlLauncher::launch(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    log(std::string("SDL_OpenURL failed: ") + SDL_GetError());
    return false;
}

}  // namespace tw
