// The word games' templates and their configuration on "GameManager".
#include "scenes/word_templates.hpp"

#include <array>
#include <memory>
#include <string>

#include "games/words/alphabet_order.hpp"
#include "games/words/spelling_game.hpp"
#include "games/words/syn_antonyms.hpp"
#include "scenes/template_kit.hpp"

namespace tapwise {

namespace {

const tw::Color kInk = tw::Color::bytes(33, 47, 87);

// Light balloon colours, so that the dark words read on every one.
const std::array<tw::Color, 4> kBalloonTints{tw::Color::bytes(255, 138, 128), tw::Color::bytes(255, 224, 130),
                                             tw::Color::bytes(165, 214, 167),
                                             tw::Color::bytes(144, 202, 249)};

tw::SpritePtr sprite(const std::string& name) {
    return tw::Sprite::load("sprites/words/" + name);
}

using templatekit::addChildText;
using templatekit::addSprite;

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

}  // namespace

void registerWordTemplates(tw::Engine& engine) {
    auto balloons = std::make_shared<size_t>(0);
    engine.registerTemplate(std::string(kWordCardTemplate), {"word-card", buildCard});
    engine.registerTemplate(std::string(kBalloonTemplate),
                            {"balloon", [balloons](tw::GameObject& root) { buildBalloon(root, *balloons); }});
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
}

}  // namespace tapwise
