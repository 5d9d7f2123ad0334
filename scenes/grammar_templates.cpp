// The grammar games' template, their canvas and groups, and their configuration on "GameManager".
#include "scenes/grammar_templates.hpp"

#include <initializer_list>
#include <string>

#include "engine/render/ui.hpp"
#include "games/grammar/adjective_game.hpp"
#include "games/grammar/noun_game.hpp"
#include "games/grammar/punctuation_game.hpp"
#include "games/grammar/verb_game.hpp"
#include "scenes/scene_kit.hpp"

namespace tapwise {

namespace {

// Drawn (and picked) over the board, the mascot and the home button, so a mark
// dropped anywhere in the window can be seen and grabbed again.
constexpr int kCanvasOrder = 8;
// The sentence games lay out in canvas pixels; 100 of them are one world unit.
constexpr float kWordScale = 1.f;
constexpr float kPunctuationScale = 0.85f;
// Group centres from the middle of the screen, in canvas pixels (y up): the
// two lines sit at +26 and +100 above it, the punctuation marks' row at -200.
constexpr tw::Vec3 kWordGroupAt{0, -30, 0};
constexpr tw::Vec3 kPunctuationGroupAt{0, 70, 0};
constexpr tw::Vec2 kGroupSize{600, 200};

void buildWord(tw::GameObject& root) {
    auto* rect = root.addComponent<tw::RectTransform>();
    rect->pivot = {0.f, 0.5f};  // the position is the left end of the text, at mid height
    rect->sizeDelta = {0, 0};
    auto* text = root.addComponent<tw::UIText>();
    text->fitToText = true;
    text->fontSize = WordClassGame::kFontSize;
    text->alignment = tw::TextAlign::Left;
    text->color = tw::Color::black();
    text->raycastTarget = false;  // taps go to the word's collider
}

tw::GameObject* addGroup(tw::Engine& e, const char* name, tw::GameObject* canvas, tw::Vec3 at, float scale) {
    auto* group = e.createObject(name, canvas);
    group->addComponent<tw::RectTransform>()->sizeDelta = kGroupSize;
    group->addComponent<tw::CanvasGroup>()->alpha = 0.f;  // unseen until a sentence is built
    group->transform().setLocalPosition(at);
    group->transform().setLocalScale({scale, scale, 1});
    return group;
}

}  // namespace

void registerGrammarTemplates(tw::Engine& engine) {
    engine.registerTemplate(std::string(kGrammarWordTemplate), {"word", buildWord});
}

void addGrammarGames(tw::GameObject& gameManager) {
    tw::Engine& e = gameManager.engine();
    registerGrammarTemplates(e);
    const tw::Template word = e.findTemplate(kGrammarWordTemplate);

    auto* canvasObj = scenekit::addWorldCanvas(e, "GrammarCanvas", kCanvasOrder);
    tw::GameObject* words = addGroup(e, "WordGroup", canvasObj, kWordGroupAt, kWordScale);
    tw::GameObject* marks =
        addGroup(e, "PunctuationGroup", canvasObj, kPunctuationGroupAt, kPunctuationScale);

    for (WordClassGame* g : std::initializer_list<WordClassGame*>{
             gameManager.addComponent<NounGame>(), gameManager.addComponent<VerbGame>(),
             gameManager.addComponent<AdjectiveGame>()}) {
        g->wordTemplate = word;
        g->groupGame = words;
    }
    auto* punctuation = gameManager.addComponent<PunctuationGame>();
    punctuation->wordTemplate = word;
    punctuation->groupGame = marks;
}

}  // namespace tapwise
