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
#include <string_view>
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
#include "engine/input/pointer.hpp"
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

    // ---- what the game tests reach for in the scene
    tw::Engine& engine() { return run->engine(); }
    tw::GameObject& manager() { return *run->find("GameManager"); }
    /** The game `G` on "GameManager". */
    template <class G>
    G& game() {
        return *manager().getComponent<G>();
    }
    tapwise::AnswerVars& slot() { return *manager().getComponent<tapwise::AnswerVars>(); }
    tw::Animator& mascot() { return *run->find("CharacterAvatarUI")->getComponent<tw::Animator>(); }
    tw::AudioSystem& audio() { return engine().system<tw::AudioSystem>(); }
    tw::PointerSystem& pointer() { return engine().system<tw::PointerSystem>(); }

    /** A finger drag from one world point to another over `moves` frames, then the release (one frame each).
     */
    void drag(tw::Vec3 from, tw::Vec3 to, int moves) {
        pointer().press(tw::PointerSystem::worldToScreen(from));
        run->frames(1);
        for (int i = 1; i <= moves; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(moves);
            pointer().move(tw::PointerSystem::worldToScreen(tw::lerp(from, to, t)));
            run->frames(1);
        }
        pointer().release(tw::PointerSystem::worldToScreen(to));
        run->frames(1);
    }
    /** Live objects with this name. */
    std::vector<tw::GameObject*> named(std::string_view name) {
        std::vector<tw::GameObject*> out;
        for (auto* o : engine().objects())
            if (o->name == name && !o->destroyed()) out.push_back(o);
        return out;
    }

  private:
    // Set before the constructor's body makes the run, put back after the destructor's body ended it.
    DataRoot dataRoot_;
};

/**
 * Opens the app's menu in `run` as a start does (every scene registered, one
 * frame) and chooses `category`, so that loading "GameScene" next plays it.
 */
inline void chooseCategory(tw::HeadlessRunner& run, int category) {
    tapwise::registerScenes(run.engine());
    run.load(tapwise::kFirstScene);
    run.frames(1);
    tapwise::MainAppManager::Instance()->setLevel(category);
}

/** The class names of the games the loop sets up, from the recorder's making until stop() or its end. */
class SetupNames {
  public:
    SetupNames()
        : token_(tapwise::GameDecider::OnGameSetup.subscribe(
              [this](tapwise::GameDecider&, tapwise::QuizGame& g) { names.push_back(g.gameName()); })) {}
    ~SetupNames() { stop(); }
    SetupNames(const SetupNames&) = delete;
    SetupNames& operator=(const SetupNames&) = delete;

    /** Records nothing more. */
    void stop() {
        if (!live_) return;
        tapwise::GameDecider::OnGameSetup.unsubscribe(token_);
        live_ = false;
    }

    std::vector<std::string> names;

  private:
    tw::EventToken token_;
    bool live_ = true;
};

/** Sets up one question (or round) of `game` with the shared generator pinned to `seed` while it is built. */
template <class G>
G& setUpPinned(G& game, uint32_t seed) {
    tw::Clock::pinSeed(seed);
    game.SetupQuestion();
    tw::Clock::pinSeed(std::nullopt);
    return game;
}

/** The question text the game scene shows now. */
inline std::string questionText(GameRun& w) {
    auto* t = w.run->find("QuestionText")->getComponent<tw::UIText>();
    return t ? t->text : std::string();
}

/** The clip paths of the spoken question queued now, in order, the empty parts left out. */
inline std::vector<std::string> queuedClips() {
    using tapwise::QuestionAnswerAudio;
    std::vector<std::string> out;
    for (const auto* part : {&QuestionAnswerAudio::questionPart1, &QuestionAnswerAudio::questionPart2,
                             &QuestionAnswerAudio::questionPart3, &QuestionAnswerAudio::questionPart4})
        if (*part) out.push_back((*part)->path);
    return out;
}

/** The text of an object's (child) world text, "<none>" without one. */
inline std::string textOf(tw::GameObject* o) {
    auto* t = o ? o->getComponentInChildren<tw::TextMesh>() : nullptr;
    return t ? t->text : std::string("<none>");
}

}  // namespace gametest
