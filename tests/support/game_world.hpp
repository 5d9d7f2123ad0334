#pragma once
// The pieces every game fixture (tests and benchmarks) builds the same way:
// the game scene's shared objects around "GameManager", a question set up with
// the generator pinned, and the resource root pointed at the assembled data.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/answer_vars.hpp"
#include "app/audio_fx.hpp"
#include "app/game_decider.hpp"
#include "app/main_app_manager.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/audio/audio.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/resources.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/render/ui.hpp"
#include "scenes/register.hpp"
#include "scenes/scene_kit.hpp"

namespace gametest {

/** Points the resource root at `dir` while it lives, then puts the earlier root back (if there was one). */
class DataRoot {
  public:
    explicit DataRoot(const std::filesystem::path& dir) : previous_(tw::Resources::root()) {
        ok = tw::Resources::setRoot(dir);
    }
    ~DataRoot() {
        if (!previous_.empty()) tw::Resources::setRoot(previous_);
    }
    DataRoot(const DataRoot&) = delete;
    DataRoot& operator=(const DataRoot&) = delete;

    /** Whether the folder could be used as the root. */
    bool ok = false;

  private:
    std::filesystem::path previous_;
};

#ifdef TAPWISE_BINARY_DIR
/** The data folder the build assembles (sprites, clips, fonts). */
inline std::filesystem::path builtData() {
    return std::filesystem::path(TAPWISE_BINARY_DIR) / "data";
}
#endif

/** The mascot states the game scene gives its animator. */
inline std::vector<std::pair<std::string, std::string>> allMascotStates() {
    return {{"Idle", "sprites/mascot/idle"}, {"Yes", "sprites/mascot/yes"}, {"No", "sprites/mascot/no"}};
}

/** What one fixture puts into the shared game scene. */
struct GameSceneParts {
    /** Objects made before "GameManager" (an ad manager, say); none when empty. */
    std::function<void(tw::Engine&)> beforeManager;
    /** The games and whatever else goes on "GameManager", after its AnswerVars and GameDecider. */
    std::function<void(tw::GameObject&)> onManager;
    /** The states of the mascot's animator. */
    std::vector<std::pair<std::string, std::string>> mascotStates = allMascotStates();
};

/**
 * The game scene's objects as the games expect them, in the scene's order:
 * camera, "MainAppManager", "gameboard", "GameManager" with the answer slot
 * and the loop, the question text, the question voice, the sound effects and
 * the mascot "CharacterAvatarUI".
 */
inline void addGameScene(tw::Engine& en, const GameSceneParts& parts) {
    tapwise::scenekit::addCamera(en);
    en.createObject("MainAppManager")->addComponent<tapwise::MainAppManager>();
    en.createObject("gameboard");
    if (parts.beforeManager) parts.beforeManager(en);
    auto* manager = en.createObject("GameManager");
    manager->addComponent<tapwise::AnswerVars>();
    manager->addComponent<tapwise::GameDecider>();
    if (parts.onManager) parts.onManager(*manager);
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
    mascot->addComponent<tw::Animator>()->states = parts.mascotStates;
}

/**
 * A headless run of one game scene: the resource root at `data`, the shared
 * generator unpinned, the app's templates registered and the scene built from
 * `parts` loaded (its objects start in the first frame). When it goes, the run
 * ends first; then the generator is unpinned and the earlier root put back.
 */
class GameRun {
  public:
    GameRun(const std::filesystem::path& data, const std::string& scene, GameSceneParts parts)
        : dataRoot_(data) {
        tw::Clock::pinSeed(std::nullopt);
        run = std::make_unique<tw::HeadlessRunner>();
        tapwise::registerTemplates(run->engine());
        run->engine().registerScene(scene,
                                    [parts = std::move(parts)](tw::Engine& en) { addGameScene(en, parts); });
        run->load(scene);
    }
    ~GameRun() {
        run.reset();
        tw::Clock::pinSeed(std::nullopt);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    std::unique_ptr<tw::HeadlessRunner> run;

  private:
    // Set before the constructor's body makes the run, put back after the destructor's body ended it.
    DataRoot dataRoot_;
};

/** Sets up one question (or round) of `game` with the shared generator pinned to `seed` while it is built. */
template <class G>
G& setUpPinned(G& game, uint32_t seed) {
    tw::Clock::pinSeed(seed);
    game.SetupQuestion();
    tw::Clock::pinSeed(std::nullopt);
    return game;
}

/** The text of an object's (child) world text, "<none>" without one. */
inline std::string textOf(tw::GameObject* o) {
    auto* t = o ? o->getComponentInChildren<tw::TextMesh>() : nullptr;
    return t ? t->text : std::string("<none>");
}

}  // namespace gametest
