// The word games' templates and their configuration on "GameManager".
#include "scenes/word_templates.hpp"

#include <array>
#include <memory>
#include <string>

#include "games/words/alphabet_order.hpp"
#include "games/words/spelling_game.hpp"
#include "games/words/syn_antonyms.hpp"
#include "games/words/tenses_sentence.hpp"
#include "games/words/tenses_word.hpp"
#include "scenes/scene_kit.hpp"
#include "scenes/template_kit.hpp"

namespace tapwise {

namespace {

// Light balloon colours, so that the dark words read on every one.
const std::array<tw::Color, 4> kBalloonTints{tw::Color::bytes(255, 138, 128), tw::Color::bytes(255, 224, 130),
                                             tw::Color::bytes(165, 214, 167),
                                             tw::Color::bytes(144, 202, 249)};
// Past, present and future, in the order the tense game makes its buttons.
const std::array<tw::Color, 3> kTenseTints{tw::Color::bytes(126, 87, 194), tw::Color::bytes(67, 160, 71),
                                           tw::Color::bytes(30, 136, 229)};

tw::SpritePtr sprite(const std::string& name) {
    return tw::Sprite::load("sprites/words/" + name);
}

using scenekit::kInk;
using templatekit::addChildText;
using templatekit::addSprite;
using templatekit::addText;

/** Each copy takes the next tint in turn (no draw from the shared generator). */
template <size_t N>
tw::Color nextTint(const std::array<tw::Color, N>& tints, size_t& next) {
    return tints[next++ % N];
}

void buildCard(tw::GameObject& root) {
    addSprite(root, sprite("word-card"), 3);
    root.addComponent<tw::BoxCollider2D>()->size = {3.6f, 0.86f};
    auto* t = addChildText(root, {0.f, 0.02f, 0.f}, 6.f, kInk, 4);
    t->rectSize = {3.2f, 0.7f};
    t->autoSize = true;
    t->fontSizeMin = 2.f;
}

void buildBalloon(tw::GameObject& root, size_t& next) {
    addSprite(root, sprite("balloon"), 3)->color = nextTint(kBalloonTints, next);
    // The balloon itself, not its string, takes the taps.
    auto* box = root.addComponent<tw::BoxCollider2D>();
    box->size = {1.8f, 2.1f};
    box->offset = {0.f, 0.45f};
    auto* t = addChildText(root, {0.f, 0.5f, 0.f}, 5.f, kInk, 4);
    t->rectSize = {1.6f, 0.8f};
    t->autoSize = true;
    t->fontSizeMin = 2.f;
}

void buildSentence(tw::GameObject& root) {
    auto* t = addText(root, 6.f, tw::Color::black(), 4);
    t->rectSize = {9.6f, 1.1f};
    t->autoSize = true;
    t->fontSizeMin = 2.f;
}

/**
 * A button whose label the game scales on its own (it sets the label's font
 * size and scale): the label's box is given in the label's unscaled units so
 * that, drawn at the game's height scale, the text stays inside the button.
 */
tw::TextMesh* buildButton(tw::GameObject& root, const char* name, tw::Vec2 face, tw::Vec2 labelBox) {
    auto* t = templatekit::addTextButton(root, sprite(name), 2, face, {0.f, 0.03f, 0.f}, 3.f, 3);
    t->rectSize = labelBox;
    t->autoSize = true;
    t->fontSizeMin = 1.f;
    return t;
}

}  // namespace

void registerWordTemplates(tw::Engine& engine) {
    auto balloons = std::make_shared<size_t>(0);
    auto tenses = std::make_shared<size_t>(0);
    engine.registerTemplate(std::string(kWordCardTemplate), {"word-card", buildCard});
    engine.registerTemplate(std::string(kBalloonTemplate),
                            {"balloon", [balloons](tw::GameObject& root) { buildBalloon(root, *balloons); }});
    engine.registerTemplate(std::string(kSentenceTextTemplate), {"sentence-text", buildSentence});
    // The verb-form game scales its buttons to (1.5, 1) and their labels to (0.95, 1.5).
    engine.registerTemplate(std::string(kVerbButtonTemplate),
                            {"verb-button", [](tw::GameObject& root) {
                                 buildButton(root, "verb-button", {2.f, 1.f}, {1.8f, 0.5f});
                             }});
    // The tense game keeps its buttons' scale and scales their labels to (1, 2.5).
    engine.registerTemplate(std::string(kTenseButtonTemplate),
                            {"tense-button", [tenses](tw::GameObject& root) {
                                 buildButton(root, "tense-button", {2.4f, 1.1f}, {0.88f, 0.34f});
                                 if (auto* s = root.getComponent<tw::SpriteRenderer>())
                                     s->color = nextTint(kTenseTints, *tenses);
                             }});
}

void addWordGames(tw::GameObject& gameManager) {
    tw::Engine& engine = gameManager.engine();
    registerWordTemplates(engine);

    auto* spelling = gameManager.addComponent<SpellingGame>();
    for (std::string_view w : SpellingGame::kSpellingWords)
        spelling->spriteList.push_back(tw::Sprite::load(std::string(kPictureFolder) + std::string(w)));
    spelling->imageList = {sprite("frame"), sprite("slot"), sprite("replay")};
    for (char c = 'a'; c <= 'z'; ++c) {
        spelling->lettersList.push_back(tw::Sprite::load(std::string(kFaintLetterFolder) + c));
        spelling->lettersDragList.push_back(tw::Sprite::load(std::string(kTileLetterFolder) + c));
    }

    gameManager.addComponent<AlphabetOrder>()->rectPrefab = engine.findTemplate(kWordCardTemplate);
    gameManager.addComponent<SynAntonyms>()->balloonPrefab = engine.findTemplate(kBalloonTemplate);

    const tw::Template sentence = engine.findTemplate(kSentenceTextTemplate);
    auto* verbForms = gameManager.addComponent<TensesSentence>();
    verbForms->textPrefab = sentence;
    verbForms->btnPrefab = engine.findTemplate(kVerbButtonTemplate);
    auto* tenseNames = gameManager.addComponent<TensesWord>();
    tenseNames->textPrefab = sentence;
    tenseNames->btnPrefab = engine.findTemplate(kTenseButtonTemplate);
}

}  // namespace tapwise
