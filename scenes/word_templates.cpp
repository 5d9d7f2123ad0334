// The word games' templates and their configuration on "GameManager".
#include "scenes/word_templates.hpp"

#include <string>

#include "games/words/spelling_game.hpp"

namespace tapwise {

namespace {

tw::SpritePtr sprite(const std::string& name) {
    return tw::Sprite::load("sprites/words/" + name);
}

}  // namespace

void addWordGames(tw::GameObject& gameManager) {
    auto* spelling = gameManager.addComponent<SpellingGame>();
    for (std::string_view w : SpellingGame::kSpellingWords)
        spelling->spriteList.push_back(tw::Sprite::load(std::string(kPictureFolder) + std::string(w)));
    spelling->imageList = {sprite("frame"), sprite("slot"), sprite("replay")};
    for (char c = 'a'; c <= 'z'; ++c) {
        spelling->lettersList.push_back(tw::Sprite::load(std::string(kFaintLetterFolder) + c));
        spelling->lettersDragList.push_back(tw::Sprite::load(std::string(kTileLetterFolder) + c));
    }
}

}  // namespace tapwise
