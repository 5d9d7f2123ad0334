/*
 * Converts between screen pixels and world units for an orthographic view, and finds the main
 * camera. The static conversions do the arithmetic from a position and size; the member versions
 * supply the component's own. Both directions share one scale and measure from the board's centre,
 * flipping y.
 */
#include "engine/render/camera.hpp"

#include <cmath>

#include "engine/render/screen.hpp"

namespace tw {
namespace {

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

Camera* Camera::main() {
    Engine* e = Engine::current();
    return e ? main(*e) : nullptr;
}

Camera* Camera::main(const Engine& e) {
    for (GameObject* o : e.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        // A disabled camera does not end the search; later ones on the same object and on later
        // objects still count.
        for (Camera* c : o->getComponents<Camera>())
            if (c->enabled()) return c;
    }
    return nullptr;
}

float Camera::unitsPerPixel(float orthographicSize) {
    const float h = Screen::board().h;
    if (h <= 0 || !std::isfinite(orthographicSize) || orthographicSize <= 0) return 0.f;
    // Size 5 on a board 1000 pixels high gives 10 / 1000 = 0.01 units per pixel.
    return 2.f * orthographicSize / h;
}

Vec3 Camera::screenToWorld(Vec3 screen, Vec3 cam, float orthographicSize) {
    float upp = unitsPerPixel(orthographicSize);
    const PixelRect b = Screen::board();
    const float midX = b.x + b.w * 0.5f, midY = b.y + b.h * 0.5f;
    // A pixel that is not a number stands for the centre; a minimised window maps everything there too.
    float sx = finiteOr(screen.x, midX), sy = finiteOr(screen.y, midY), depth = finiteOr(screen.z, 0.f);
    // On a 2000 x 1000 board at the origin, with the camera at the origin and size 5, pixel (1500,
    // 250) becomes (5, 2.5).
    Vec3 world{cam.x + (sx - midX) * upp, cam.y - (sy - midY) * upp, cam.z + depth};
    return {finiteOr(world.x, cam.x), finiteOr(world.y, cam.y), finiteOr(world.z, cam.z)};
}

Vec3 Camera::worldToScreen(Vec3 world, Vec3 cam, float orthographicSize) {
    float upp = unitsPerPixel(orthographicSize);
    float depth = finiteOr(world.z - cam.z, 0.f);
    // Without a scale the divisions below would be by zero, so only the depth is kept.
    if (upp <= 0.f) return {0.f, 0.f, depth};
    const PixelRect b = Screen::board();
    float sx = b.x + b.w * 0.5f + (world.x - cam.x) / upp;
    float sy = b.y + b.h * 0.5f - (world.y - cam.y) / upp;
    return {finiteOr(sx, 0.f), finiteOr(sy, 0.f), depth};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    return screenToWorld(screen, transform().position(), orthographicSize);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    return worldToScreen(world, transform().position(), orthographicSize);
}

float Camera::unitsPerPixel() const {
    return unitsPerPixel(orthographicSize);
}

}  // namespace tw
