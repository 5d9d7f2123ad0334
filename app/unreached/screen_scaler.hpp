#pragma once
#include "app/keep_first_instance.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"

namespace tapwise {

/**
 * Fits a layout made for a 1024 x 768 screen to the actual one: each frame it
 * scales its own object by the ratios of the screen to 1024 x 768 and sets
 * the camera's orthographic size so that 100 screen pixels make one world
 * unit. One per open scene (a second copy destroys its own object).
 */
class ScreenScaler : public tw::Component, public KeepFirstInstance<ScreenScaler> {
  public:
    int screenWidth = 0, screenHeight = 0;
    int originalWidth = 1024, originalHeight = 768;
    float widthRatio = 1.f, heightRatio = 1.f;
    /** The object carrying the main camera (set in the scene). */
    tw::Handle<tw::GameObject> camera;
    /** Its camera component, taken at start. */
    tw::Handle<tw::Camera> c;

    /** The registered instance of the open scene, or nullptr. */
    static ScreenScaler* Instance();

    void awake() override;
    /** Reads the screen, takes the camera and sets its size to 3.84 (until the first update). */
    void start() override;
    /** Ratios, own scale and camera size from the current screen. */
    void update() override;

    [[nodiscard]] float provideWidthRatio() const { return widthRatio; }
    [[nodiscard]] float provideHeightRatio() const { return heightRatio; }

  private:
};

}  // namespace tapwise
