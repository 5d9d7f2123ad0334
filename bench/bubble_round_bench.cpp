// One frame of the busiest bubble round: the game scene's loop, services and
// the six bubble games on "GameManager", a round late in its life (from its
// thirteenth numbered bubble to its end by count, every bubble and decoy it has
// made still in flight), and a splash started every 0.2 s so that one is always
// playing. The aim is under 0.1 ms per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/answer_vars.hpp"
#include "app/audio_fx.hpp"
#include "app/game_decider.hpp"
#include "app/main_app_manager.hpp"
#include "app/particle_manager.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/audio/audio.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/resources.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/ui.hpp"
#include "games/bubbles/bubble_game.hpp"
#include "games/bubbles/even_number_game.hpp"
#include "scenes/bubble_templates.hpp"
#include "scenes/register.hpp"
#include "scenes/scene_kit.hpp"

namespace {

/** Category 14 starts no question of its own; the bench sets up the round. */
constexpr int kNoCategory = 14;
/** From this many numbered bubbles on, every bubble and decoy of the round is still flying. */
constexpr int kBusyFrom = 13;

struct BusyRound {
    std::unique_ptr<tw::HeadlessRunner> run;
    tapwise::BubbleGame* game = nullptr;
    int frame = 0;

    /** Builds the scene and steps a seeded round to its busy stretch. */
    BusyRound() {
        run = std::make_unique<tw::HeadlessRunner>();
        tw::Engine& e = run->engine();
        e.dispatcher().setRecording(false);
        e.system<tw::RenderSystem>();  // the frame builds its draw list, as the window's does
        tapwise::registerTemplates(e);
        e.registerScene("Bubbles", [](tw::Engine& en) {
            tapwise::scenekit::addCamera(en);
            en.createObject("MainAppManager")->addComponent<tapwise::MainAppManager>();
            en.createObject("gameboard");
            auto* manager = en.createObject("GameManager");
            manager->addComponent<tapwise::AnswerVars>();
            manager->addComponent<tapwise::GameDecider>();
            tapwise::addBubbleGames(*manager);
            auto* question = en.createObject("QuestionText");
            question->addComponent<tw::UIText>();
            question->addComponent<tapwise::QuestionManager>();
            auto* voice = en.createObject("QuestionAudio");
            voice->addComponent<tw::AudioSource>();
            voice->addComponent<tapwise::QuestionAnswerAudio>();
            auto* fx = en.createObject("AudioFx");
            fx->addComponent<tw::AudioSource>();
            fx->addComponent<tapwise::AudioFx>();
            auto* mascot = en.createObject("CharacterAvatarUI");
            mascot->addComponent<tw::SpriteRenderer>();
            mascot->addComponent<tw::Animator>()->states = {{"Idle", "sprites/mascot/idle"}};
        });
        run->load("Bubbles");
        tapwise::MainAppManager::Instance()->setLevel(kNoCategory);
        run->frames(1);
        game = run->find("GameManager")->getComponent<tapwise::EvenNumberGame>();
        tw::Clock::pinSeed(2024);
        game->SetupQuestion();
        tw::Clock::pinSeed(std::nullopt);
        while (game->numBobbles < kBusyFrom) run->frames(1);
        run->logs().clear();
    }

    /** Whether the round still spawns (its busy stretch lasts until the end by count). */
    [[nodiscard]] bool busy() const { return game->timerBool; }

    void step() {
        if (++frame % 6 == 0) {
            // A splash in a bubble's colour where one flies, as a pop makes.
            for (auto& h : game->bobbles)
                if (auto* b = h.get(); b && !b->destroyed()) {
                    auto* sprite = b->getComponent<tw::SpriteRenderer>();
                    game->startRoutine(tapwise::ParticleManager::popParticle(
                        b->transform().position(), sprite ? sprite->color : tw::Color::white()));
                    break;
                }
        }
        run->engine().step(tw::HeadlessRunner::kFrame);
        if (frame % 300 == 0) run->logs().clear();
    }
};

void BM_BusiestBubbleRoundFrame(benchmark::State& state) {
    if (auto data = tw::locateDataDir(nullptr, std::nullopt); !data.empty()) tw::Resources::setRoot(data);
    auto round = std::make_unique<BusyRound>();
    for (auto _ : state) {
        if (!round->busy()) {
            state.PauseTiming();
            round = std::make_unique<BusyRound>();
            state.ResumeTiming();
        }
        round->step();
    }
    state.counters["objects"] = static_cast<double>(round->run->engine().aliveCount());
    state.counters["drawn"] =
        static_cast<double>(round->run->engine().system<tw::RenderSystem>().drawList().items.size());
}
BENCHMARK(BM_BusiestBubbleRoundFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
