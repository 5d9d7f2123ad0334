// The game scene: "GameManager" with the question loop, the answer slot and
// the games that exist; the board; the question text; the spoken-question,
// sound-effect and mascot objects; the pulsing home button.
#include "app/answer_vars.hpp"
#include "app/audio_fx.hpp"
#include "app/game_decider.hpp"
#include "app/home_btn_pressed.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/audio/audio.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/ui.hpp"
#include "scenes/arithmetic_templates.hpp"
#include "scenes/bubble_templates.hpp"
#include "scenes/clock_money_templates.hpp"
#include "scenes/grammar_templates.hpp"
#include "scenes/register.hpp"
#include "scenes/scene_kit.hpp"
#include "scenes/word_templates.hpp"

namespace tapwise {

using namespace scenekit;

namespace {
// Above the background (-10) and the board (-5), below everything a game builds (1 and up).
constexpr int kMascotOrder = 0;
}  // namespace

void buildGameScene(tw::Engine& e) {
    addCamera(e);
    addSprite(e, "Background", "sprites/board/background", kCentre, -10);
    // Active at start so the loop finds it; the loop hides and shows it per category.
    addSprite(e, "gameboard", "sprites/board/gameboard", {5.12f, 3.5f, 0.f}, -5);

    // The loop and its companions. The games of the categories join this object.
    auto* manager = e.createObject("GameManager");
    manager->addComponent<AnswerVars>();
    manager->addComponent<GameDecider>();
    addArithmeticGames(*manager);
    addBubbleGames(*manager);
    addGrammarGames(*manager);
    addClockMoneyGames(*manager);
    addWordGames(*manager);

    // The question line across the top of the screen.
    auto* canvas = e.createObject("Canvas");
    canvas->addComponent<tw::Canvas>();
    auto* question = e.createObject("QuestionText", canvas);
    auto* rect = question->addComponent<tw::RectTransform>();
    rect->anchor = {0.5f, 1.f};  // y up: the top edge of the screen
    rect->pivot = {0.5f, 1.f};
    rect->anchoredPosition = {0.f, -14.f};
    rect->sizeDelta = {760.f, 64.f};
    auto* text = question->addComponent<tw::UIText>();
    text->fontSize = 40;
    text->color = kInk;
    text->alignment = tw::TextAlign::Center;
    question->addComponent<QuestionManager>();

    auto* voice = e.createObject("QuestionAudio");
    voice->addComponent<tw::AudioSource>();
    voice->addComponent<QuestionAnswerAudio>();

    auto* fx = e.createObject("AudioFx");
    fx->addComponent<tw::AudioSource>();
    fx->addComponent<AudioFx>();

    // Bottom right, below the bubbles' spawn point and beside the board's corner, where no game keeps
    // text (the bubble counters stand along the bottom left and middle); and beneath every game's
    // pictures and texts, so what passes over it (a bubble, the end of a row of buttons) stays readable.
    auto* mascot = addSprite(e, "CharacterAvatarUI", "sprites/mascot/idle", {9.5f, 0.78f, 0.f}, kMascotOrder,
                             nullptr, 0.6f);
    auto* anim = mascot->addComponent<tw::Animator>();
    anim->states = {
        {"Idle", "sprites/mascot/idle"}, {"Yes", "sprites/mascot/yes"}, {"No", "sprites/mascot/no"}};

    auto* home = addButton(e, "HomeButton", "sprites/ui/home", {0.65f, 7.05f, 0.f}, 7, "HomeBtnPress");
    home->addComponent<HomeBtnPressed>();
}

}  // namespace tapwise
