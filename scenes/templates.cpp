// The templates the app loads by resource path: the particle bursts of the
// question services, in the folder ParticleManager names, and the stickers
// the sticker file names, in the folder StickerController names.
#include <string>

#include "app/particle_manager.hpp"
#include "engine/render/particles.hpp"
#include "scenes/register.hpp"
#include "scenes/sticker_templates.hpp"

namespace tapwise {

namespace {

std::string pathOf(std::string_view name) {
    return std::string(ParticleManager::kTemplateFolder) + std::string(name);
}

/**
 * A green confetti burst for a right answer, made to be seen by a five-year-old in the 0.3 s it is
 * shown: big pieces thrown fast all round (about five units across by the end), in bright greens with
 * lemon and gold among them, and a flash of golden sparkles at its heart.
 */
void buildGreenBlast(tw::GameObject& root) {
    auto* ps = root.addComponent<tw::ParticleSystem>();
    ps->shape = tw::ParticleSystem::Shape::Confetti;
    ps->burstCount = 60;
    ps->lifetime = 0.55f;  // still bright when the burst is taken away at 0.3 s
    ps->speed = 9.f;
    ps->speedSpread = 0.55f;
    ps->gravity = 4.f;
    ps->size = 0.26f;
    ps->palette = {tw::Color::bytes(0, 230, 118), tw::Color::bytes(118, 255, 3),
                   tw::Color::bytes(198, 255, 0), tw::Color::bytes(29, 233, 182),
                   tw::Color::bytes(255, 234, 0), tw::Color::bytes(255, 196, 0)};
    ps->spreadDegrees = 360.f;
    ps->sortingOrder = 50;

    // The sparkles are a second emitter on the same object: the burst stays one object.
    auto* sp = root.addComponent<tw::ParticleSystem>();
    sp->shape = tw::ParticleSystem::Shape::Square;
    sp->burstCount = 24;
    sp->lifetime = 0.45f;
    sp->speed = 5.f;
    sp->speedSpread = 0.7f;
    sp->gravity = 0.f;
    sp->size = 0.12f;
    sp->startColor = tw::Color::bytes(255, 179, 0);
    sp->spreadDegrees = 360.f;
    sp->sortingOrder = 51;
}

/** Festive confetti in many colours, thrown upwards and drifting down slowly, with sparkles. */
void buildConfetti(tw::GameObject& root) {
    auto* ps = root.addComponent<tw::ParticleSystem>();
    ps->shape = tw::ParticleSystem::Shape::Confetti;
    ps->burstCount = 70;
    ps->lifetime = 2.5f;
    ps->speed = 6.f;
    ps->speedSpread = 0.5f;
    ps->gravity = 3.f;
    ps->size = 0.18f;
    ps->palette = {tw::Color::bytes(244, 67, 54),  tw::Color::bytes(255, 193, 7),
                   tw::Color::bytes(76, 175, 80),  tw::Color::bytes(33, 150, 243),
                   tw::Color::bytes(156, 39, 176), tw::Color::bytes(255, 112, 67)};
    ps->spreadDegrees = 140.f;
    ps->sortingOrder = 50;

    auto* sparkles = root.engine().createObject("Sparkles", &root);
    auto* sp = sparkles->addComponent<tw::ParticleSystem>();
    sp->shape = tw::ParticleSystem::Shape::Square;
    sp->burstCount = 24;
    sp->lifetime = 1.2f;
    sp->speed = 4.f;
    sp->gravity = 1.f;
    sp->size = 0.08f;
    sp->startColor = tw::Color::bytes(255, 249, 196);
    sp->spreadDegrees = 360.f;
    sp->sortingOrder = 51;
}

/** A splash of drops; the start colour on the root (set per splash) tints the child drops too. */
void buildSplash(tw::GameObject& root) {
    auto* ps = root.addComponent<tw::ParticleSystem>();
    ps->shape = tw::ParticleSystem::Shape::Drop;
    ps->burstCount = 14;
    ps->lifetime = 0.35f;
    ps->speed = 4.f;
    ps->speedSpread = 0.5f;
    ps->gravity = 9.f;
    ps->size = 0.16f;
    ps->startColor = tw::Color::white();
    ps->spreadDegrees = 360.f;
    ps->sortingOrder = 50;

    auto* drops = root.engine().createObject("Droplets", &root);
    auto* dp = drops->addComponent<tw::ParticleSystem>();
    dp->shape = tw::ParticleSystem::Shape::Circle;
    dp->burstCount = 10;
    dp->lifetime = 0.3f;
    dp->speed = 2.5f;
    dp->gravity = 6.f;
    dp->size = 0.08f;
    dp->inheritColor = true;
    dp->spreadDegrees = 360.f;
    dp->sortingOrder = 50;
}

}  // namespace

void registerTemplates(tw::Engine& engine) {
    engine.registerTemplate(pathOf(ParticleManager::kGreenBlast),
                            tw::Template{std::string(ParticleManager::kGreenBlast), buildGreenBlast});
    engine.registerTemplate(pathOf(ParticleManager::kConfetti),
                            tw::Template{std::string(ParticleManager::kConfetti), buildConfetti});
    engine.registerTemplate(pathOf(ParticleManager::kSplash),
                            tw::Template{std::string(ParticleManager::kSplash), buildSplash});
    stickerkit::registerStickerTemplates(engine);
}

}  // namespace tapwise
