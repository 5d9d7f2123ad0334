#pragma once
#include "engine/net/url_opener.hpp"

namespace tw {

/**
 * Opens addresses in the desktop's browser or mail program through
 * SDL_OpenURL (on Linux SDL starts xdg-open itself, with the address as one
 * argument: no shell sees it). Installed by the app when it shows a real
 * window; screenshot and headless runs keep the recorder.
 */
class SdlUrlLauncher : public UrlLauncher {
  public:
    bool launch(const std::string& url) override;
};

}  // namespace tw
