// The bubble games' templates and their configuration on "GameManager".
#include "scenes/bubble_templates.hpp"

#include <array>
#include <memory>
#include <string>

#include "games/bubbles/even_number_game.hpp"
#include "games/bubbles/greater_number_game.hpp"
#include "games/bubbles/less_number_game.hpp"
#include "games/bubbles/negative_number_game.hpp"
#include "games/bubbles/number_score.hpp"
#include "games/bubbles/odd_number_game.hpp"
#include "games/bubbles/positive_number_game.hpp"
#include "scenes/template_kit.hpp"

namespace tapwise {

namespace {

// Light tints, so that the red numbers read on every bubble; the splash of a
// popped bubble takes its tint.
const std::array<tw::Color, 6> kBubbleTints{tw::Color::bytes(179, 229, 252), tw::Color::bytes(200, 230, 201),
                                            tw::Color::bytes(255, 245, 157), tw::Color::bytes(225, 190, 231),
                                            tw::Color::bytes(178, 235, 242), tw::Color::bytes(255, 224, 178)};

constexpr float kBubbleRadius = 0.58f;  // just inside the drawn rim of the 1.2-unit bubble
// Each text order is one above the picture it belongs to, so a number is drawn over its own
// bubble. The pop-up and button orders lie above the bubbles and counters, so neither is hidden by
// bubbles still on the screen.
constexpr int kBubbleOrder = 3, kBubbleTextOrder = 4;
constexpr int kCounterOrder = 5;
constexpr int kPopupOrder = 20, kPopupTextOrder = 21;
constexpr int kButtonOrder = 22, kButtonTextOrder = 23;

// Takes the bare name and puts the folder in front: "bubble" loads "sprites/bubbles/bubble".
tw::SpritePtr sprite(const char* name) {
    return tw::Sprite::load(std::string("sprites/bubbles/") + name);
}

using templatekit::addChildText;
using templatekit::addSprite;
using templatekit::addText;

/** Each copy takes the next tint in turn: no draw from the shared generator, so the games' draws stay theirs.
 */
void buildBubble(tw::GameObject& root, const std::shared_ptr<size_t>& nextTint) {
    auto* r = addSprite(root, sprite("bubble"), kBubbleOrder);
    // The count only grows and the remainder wraps it: with six tints, the seventh copy finds the
    // count at 6, and 6 % 6 = 0 gives the first tint again.
    r->color = kBubbleTints[*nextTint % kBubbleTints.size()];
    *nextTint += 1;
    root.addComponent<tw::CircleCollider2D>()->radius = kBubbleRadius;
    auto* t = addChildText(root, {0.f, -0.02f, 0.f}, 5.f, tw::Color::red(), kBubbleTextOrder);
    // Half the diagonal of this box is about 0.56, so even its corners stay within the 0.58
    // radius. Widen it only together with the bubble, or long numbers may run over the rim.
    t->rectSize = {0.95f, 0.6f};
    t->autoSize = true;
    t->fontSizeMin = 2.f;
}

void buildCounter(tw::GameObject& root) {
    auto* t = addText(root, 7.f, tw::Color::black(), kCounterOrder);
    t->rectSize = {2.5f, 0.8f};
    t->alignment = tw::TextAlign::Left;
    t->fontSizeMin = 2.f;
}

void buildPopup(tw::GameObject& root) {
    addSprite(root, sprite("popup-panel"), kPopupOrder);
    auto* t = addChildText(root, {0.f, 0.55f, 0.f}, 5.f, tw::Color::black(), kPopupTextOrder);
    // Centred at y 0.55 and 1.1 high, the box runs from the panel's middle up to 1.1, which keeps
    // the lower half free of text.
    t->rectSize = {4.6f, 1.1f};
    t->autoSize = true;
    t->fontSizeMin = 2.f;
}

void buildPlayAgain(tw::GameObject& root) {
    // The helper returns the label, not the button, so the scale and rectangle set below change
    // the text alone and leave the button's picture and collider as they are.
    auto* t = templatekit::addTextButton(root, sprite("play-again"), kButtonOrder, {2.5f, 0.84f},
                                         {0.f, 0.04f, 0.f}, 2.f, kButtonTextOrder);
    // The game asks for font size 2; the label is drawn at twice the scale so that it reads from afar.
    t->gameObject().transform().setLocalScale({2.f, 2.f, 1.f});
    // The rectangle is measured before scaling: at twice the scale, 1.15 by 0.38 covers 2.3 by
    // 0.76 units, which fits on the 2.5 by 0.84 button.
    t->rectSize = {1.15f, 0.38f};
}

}  // namespace

void registerBubbleTemplates(tw::Engine& engine) {
    // Held by a shared pointer because the builder outlives this call and may itself be copied;
    // all its copies advance the same count. Registering again starts a new count at the first
    // tint.
    auto nextTint = std::make_shared<size_t>(0);
    engine.registerTemplate(std::string(kBubbleTemplate),
                            {"bubble", [nextTint](tw::GameObject& root) { buildBubble(root, nextTint); }});
    engine.registerTemplate(std::string(kCounterTextTemplate), {"counter-text", buildCounter});
    engine.registerTemplate(std::string(kScorePopupTemplate), {"score-popup", buildPopup});
    engine.registerTemplate(std::string(kPlayAgainTemplate), {"play-again", buildPlayAgain});
}

void addBubbleGames(tw::GameObject& gameManager) {
    tw::Engine& engine = gameManager.engine();
    registerBubbleTemplates(engine);
    // The lookups must follow the registration, which puts the templates under these paths.
    const tw::Template bubble = engine.findTemplate(kBubbleTemplate);
    const tw::Template counter = engine.findTemplate(kCounterTextTemplate);
    const tw::Template popup = engine.findTemplate(kScorePopupTemplate);
    const tw::Template button = engine.findTemplate(kPlayAgainTemplate);
    const tw::SpritePtr spawnPoint = tw::Sprite::load(kSpawnPointSprite);

    auto* score = gameManager.addComponent<NumberScore>();
    score->ColorList.assign(kBubbleTints.begin(), kBubbleTints.end());

    // Works on the common base BubbleGame, so one function fills the same five fields for every
    // game type below.
    const auto configure = [&](BubbleGame* g) {
        g->spriteList = {spawnPoint};
        g->bobblePrefabs = bubble;
        g->textPrefab = counter;
        g->bobbleScreen = popup;
        g->rectPrefabs = button;
    };
    // All six games receive the same bubble template and so share its tint count: a game's first
    // bubble takes the tint after the last one built, whichever game built it.
    configure(gameManager.addComponent<EvenNumberGame>());
    configure(gameManager.addComponent<OddNumberGame>());
    configure(gameManager.addComponent<PositiveNumberGame>());
    configure(gameManager.addComponent<NegativeNumberGame>());
    configure(gameManager.addComponent<GreaterNumberGame>());
    configure(gameManager.addComponent<LessNumberGame>());
}

}  // namespace tapwise
