// The word games' templates and their configuration on "GameManager".
#include "scenes/word_templates.hpp"

#include <string>

#include "games/words/alphabet_order.hpp"
#include "games/words/spelling_game.hpp"
#include "scenes/template_kit.hpp"

namespace tapwise {

namespace {

const tw::Color kInk = tw::Color::bytes(33, 47, 87);

tw::SpritePtr sprite(const std::string& name) {
    return tw::Sprite::load("sprites/words/" + name);
}

using templatekit::addChildText;
using templatekit::addSprite;

void buildCard(tw::GameObject& root) {
    addSprite(root, sprite("word-card"), 3);
    root.addComponent<tw::BoxCollider2D>()->size = {3.6f, 0.86f};
    auto* t = addChildText(root, {0.f, 0.02f, 0.f}, 6.f, kInk, 4);
    t->rectSize = {3.2f, 0.7f};
    t->autoSize = true;
    t->fontSizeMin = 2.f;
}

}  // namespace

void registerWordTemplates(tw::Engine& engine) {
    engine.registerTemplate(std::string(kWordCardTemplate), {"word-card", buildCard});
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
}

}  // namespace tapwise
