/*
 * Creates short-lived particle objects from templates and removes them again. Each routine looks
 * up its template, spawns one or two copies, waits for their lifetime and then destroys them.
 * Every copy also gets a delayed destroy from the engine at birth, so cleanup does not depend on
 * the routine reaching its end.
 */
#include "app/particle_manager.hpp"

#include <vector>

#include "engine/render/particles.hpp"

namespace tapwise {

namespace {

tw::Template findTemplate(std::string_view name) {
    auto* e = tw::Engine::current();
    if (!e) return {};
    return e->findTemplate(std::string(ParticleManager::kTemplateFolder) + std::string(name));
}

/** A copy at a world point with no rotation, removed by the engine after `lifetime` should its routine end
 * first. */
tw::Handle<tw::GameObject> spawn(const tw::Template& t, tw::Vec3 at, double lifetime) {
    // Needs a current engine. Callers ensure this by stopping on an empty template, which is what
    // findTemplate returns when there is no engine.
    auto* e = tw::Engine::current();
    auto* obj = e->instantiate(t, at, tw::Vec3{});
    if (obj) e->destroy(obj, lifetime);
    return obj;
}

void remove(std::vector<tw::Handle<tw::GameObject>>& made) {
    // The engine's own timer may have removed a copy already; its handle then yields null and is
    // skipped.
    for (auto& h : made)
        if (auto* o = h.get()) o->engine().destroy(o);
}

}  // namespace

// The name is taken by value because the routine body runs after the call has returned, when a
// referenced string could be gone.
tw::Routine ParticleManager::playParticle(std::string fxName, tw::Vec3 position) {
    std::vector<tw::Handle<tw::GameObject>> made;
    double lifetime = 0;
    if (fxName == "blast" || fxName == "blastfast") {
        auto t = findTemplate(kGreenBlast);
        if (!t) co_return;
        lifetime = fxName == "blast" ? 0.3 : 0.25;
        made.push_back(spawn(t, {position.x, position.y, 2.5f}, lifetime));
    } else if (fxName == "confetti") {
        auto t = findTemplate(kConfetti);
        if (!t) co_return;
        lifetime = 3.0;
        made.push_back(spawn(t, {2.5f, 5.f, 2.5f}, lifetime));
        made.push_back(spawn(t, {6.5f, 5.f, 2.5f}, lifetime));
    } else {
        co_return;
    }
    co_await tw::WaitSeconds{lifetime};
    remove(made);
}

tw::Routine ParticleManager::popParticle(tw::Vec3 position, tw::Color colorObject) {
    auto t = findTemplate(kSplash);
    if (!t) co_return;
    std::vector<tw::Handle<tw::GameObject>> made{spawn(t, position, 0.2)};
    // The colour is set before the first wait, so the splash does not spend its short life in the
    // template's colour.
    if (auto* obj = made.front().get())
        if (auto* ps = obj->getComponent<tw::ParticleSystem>()) ps->setStartColor(colorObject);
    co_await tw::WaitSeconds{0.2};
    remove(made);
}

tw::Routine ParticleManager::particleTwoBlast(tw::Vec3 position1, tw::Vec3 position2) {
    auto t = findTemplate(kGreenBlast);
    if (!t) co_return;
    std::vector<tw::Handle<tw::GameObject>> made{spawn(t, position1, 1.0), spawn(t, position2, 1.0)};
    co_await tw::WaitSeconds{1.0};
    remove(made);
}

}  // namespace tapwise
