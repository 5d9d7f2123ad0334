// The clock and money games' templates and their configuration on "GameManager".
#include "scenes/clock_money_templates.hpp"

#include <string>
#include <vector>

#include "games/clock_money/coin_couting_game.hpp"
#include "games/clock_money/coin_recognition_game.hpp"
#include "games/clock_money/note_couting_game.hpp"
#include "games/clock_money/note_recognition_game.hpp"
#include "games/clock_money/set_hour_hand.hpp"
#include "games/clock_money/set_minute.hpp"
#include "games/clock_money/what_time_basic.hpp"
#include "games/clock_money/what_time_half_basic.hpp"
#include "games/clock_money/what_time_half_hour.hpp"
#include "games/clock_money/what_time_reads.hpp"
#include "scenes/template_kit.hpp"

namespace tapwise {

namespace {

// The label is one above its button, so the text is drawn over the picture.
constexpr int kButtonOrder = 3, kLabelOrder = 4;
// The o'clock labels keep this size; the other games set theirs.
constexpr float kTimeLabelSize = 2.6f;

// The folder constant already ends in a slash, so names come without one: "clock-face" loads
// "sprites/clock_money/clock-face".
tw::SpritePtr sprite(std::string_view name) {
    return tw::Sprite::load(std::string(kClockMoneySprites) + std::string(name));
}

// N is deduced from the table, so a name added to a table in the header is loaded without a change
// here. The result keeps the table's order, and that order carries meaning: entry 3 of
// kCoinSprites is the 50-cent coin, so sorting or inserting names would shift the pictures.
template <size_t N>
std::vector<tw::SpritePtr> sprites(const std::string_view (&names)[N]) {
    std::vector<tw::SpritePtr> out;
    for (std::string_view n : names) out.push_back(sprite(n));
    return out;
}

/** A button the size of its face with a white label a little above its middle (the face sits on a shadow). */
void labelButton(tw::GameObject& root, std::string_view spriteName, tw::Vec2 face, float fontSize) {
    templatekit::addTextButton(root, sprite(spriteName), kButtonOrder, face, {0.f, 0.03f, 0.f}, fontSize,
                               kLabelOrder);
}

}  // namespace

// The builders capture nothing, so every copy of a template is built from the same values. The two
// buttons differ only in picture, face size and font size.
void registerClockMoneyTemplates(tw::Engine& engine) {
    engine.registerTemplate(std::string(kClockLabelButtonTemplate),
                            {"clock-label-button", [](tw::GameObject& root) {
                                 labelButton(root, "clock-label-button", {2.4f, 0.9f}, kTimeLabelSize);
                             }});
    engine.registerTemplate(std::string(kMoneyButtonTemplate),
                            {"money-button", [](tw::GameObject& root) {
                                 labelButton(root, "money-button", {2.7f, 0.8f}, 2.8f);
                             }});
}

// Registers first, since the lookups below need the templates on the engine. Each picture list is
// then built once and given to every game that uses it.
void addClockMoneyGames(tw::GameObject& gameManager) {
    tw::Engine& engine = gameManager.engine();
    registerClockMoneyTemplates(engine);
    const tw::Template timeButton = engine.findTemplate(kClockLabelButtonTemplate);
    const tw::Template moneyButton = engine.findTemplate(kMoneyButtonTemplate);
    const auto clock = sprites(kClockSprites);
    const auto coins = sprites(kCoinSprites);
    const auto notes = sprites(kNoteSprites);

    // These four games get the three clock pictures only; no button template is set on them.
    gameManager.addComponent<SetMinute>()->spriteList = clock;
    gameManager.addComponent<SetHourHand>()->spriteList = clock;
    gameManager.addComponent<WhatTimeReads>()->spriteList = clock;
    gameManager.addComponent<WhatTimeHalfHour>()->spriteList = clock;
    // The games that answer with buttons: their pictures and the button they copy.
    const auto withButtons = [](auto* g, const std::vector<tw::SpritePtr>& pictures,
                                const tw::Template& button) {
        g->spriteList = pictures;
        g->btnPrefabs = button;
    };
    // The helper is generic, so these games need no common base, only the fields spriteList and
    // btnPrefabs. The picture lists share one type, as do the two templates, so the compiler won't
    // notice a swap: coin games must get coins, note games notes.
    withButtons(gameManager.addComponent<WhatTimeHalfBasic>(), clock, timeButton);
    withButtons(gameManager.addComponent<WhatTimeBasic>(), clock, timeButton);

    withButtons(gameManager.addComponent<CoinRecognitionGame>(), coins, moneyButton);
    withButtons(gameManager.addComponent<NoteRecognitionGame>(), notes, moneyButton);
    withButtons(gameManager.addComponent<CoinCoutingGame>(), coins, moneyButton);
    withButtons(gameManager.addComponent<NoteCoutingGame>(), notes, moneyButton);
}

}  // namespace tapwise
