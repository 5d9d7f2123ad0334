// The arithmetic games' templates and their configuration on "GameManager".
#include "scenes/arithmetic_templates.hpp"

#include <string>
#include <vector>

#include "games/arithmetic/digital_values.hpp"
#include "games/arithmetic/equation_game.hpp"
#include "games/arithmetic/math_add_game.hpp"
#include "games/arithmetic/math_add_missing_game.hpp"
#include "games/arithmetic/math_level.hpp"
#include "games/arithmetic/math_minius_missing_game.hpp"
#include "games/arithmetic/math_minus_game.hpp"
#include "games/arithmetic/multiply_game.hpp"
#include "scenes/template_kit.hpp"

namespace tapwise {

namespace {

// Names are relative to the arithmetic folder: "plus" loads "sprites/arithmetic/plus".
tw::SpritePtr sprite(const char* name) {
    return tw::Sprite::load(std::string("sprites/arithmetic/") + name);
}

using templatekit::addChildText;
using templatekit::addText;

tw::SpriteRenderer* addSprite(tw::GameObject& o, const char* name, int order) {
    return templatekit::addSprite(o, sprite(name), order);
}

/** A sprite with a box collider the size of its face and a child text that fits inside it. */
void buttonWithText(tw::GameObject& root, const char* spriteName, int spriteOrder, tw::Vec2 face,
                    float fontSize, int textOrder, tw::Vec2 textOffset) {
    auto* t = templatekit::addTextButton(root, sprite(spriteName), spriteOrder, face,
                                         {textOffset.x, textOffset.y, 0}, fontSize, textOrder);
    // The text box is kept smaller than the face to leave a margin: the answer button's 1.68 x
    // 1.02 gives a box of 1.512 x 0.867.
    t->rectSize = {face.x * 0.9f, face.y * 0.85f};
    t->autoSize = true;
    // The lower limit for automatic sizing, so a long text shrinks no further than size 1.
    t->fontSizeMin = 1.f;
}

}  // namespace

// Has to run before the templates are looked up, as addArithmeticGames does. The builders capture
// nothing: each works on the root it is handed and reaches the engine through it.
void registerArithmeticTemplates(tw::Engine& engine) {
    // 1.8 x 1.2 units; the face is a little above the drop shadow.
    engine.registerTemplate(std::string(kAnswerButtonTemplate),
                            {"", [](tw::GameObject& root) {
                                 buttonWithText(root, "answer-button", 1, {1.68f, 1.02f}, 6.f, 2, {0, 0.04f});
                             }});
    // Drawn over the result box at the same place, with its mark on top.
    engine.registerTemplate(std::string(kMissingBoxTemplate),
                            {"", [](tw::GameObject& root) {
                                 addSprite(root, "missing-box", 4);
                                 // A child of the box, so the mark moves with it, and order 5
                                 // draws it over the box's 4.
                                 tw::GameObject* mark = root.engine().createObject("question-mark", &root);
                                 mark->transform().setLocalPosition({0, 0.04f, 0});
                                 addSprite(*mark, "question-mark", 5);
                             }});
    engine.registerTemplate(std::string(kLevelBadgeTemplate),
                            {"", [](tw::GameObject& root) {
                                 // The badge and its number are separate orders, 2 and 3, so the
                                 // text is not hidden by its own background.
                                 addSprite(root, "level-badge", 2);
                                 addChildText(root, {0, 0.06f, 0}, 5.f, tw::Color::white(), 3);
                             }});
    engine.registerTemplate(std::string(kMenuTitleTemplate),
                            {"", [](tw::GameObject& root) {
                                 // The text sits on the root itself and the ribbon on a child, so
                                 // the ribbon lies behind only because of its order, 10 against
                                 // 11.
                                 auto* t = addText(root, 10.f, tw::Color::white(), 11);
                                 t->rectSize = {5.6f, 1.2f};
                                 t->autoSize = true;
                                 t->fontSizeMin = 2.f;
                                 tw::GameObject* ribbon = root.engine().createObject("ribbon", &root);
                                 // Lowering the ribbon by 0.07 leaves the text slightly above its
                                 // middle without moving the root.
                                 ribbon->transform().setLocalPosition({0, -0.07f, 0});
                                 addSprite(*ribbon, "menu-title", 10);
                             }});
    engine.registerTemplate(std::string(kMenuButtonTemplate),
                            {"", [](tw::GameObject& root) {
                                 // Shares orders 10 and 11 with the title, above the 1 to 5 used
                                 // by the other templates here, so menu pieces cover game pieces
                                 // where they overlap.
                                 buttonWithText(root, "menu-button", 10, {2.5f, 0.84f}, 2.5f, 11, {0, 0.03f});
                             }});
    engine.registerTemplate(std::string(kPlaceButtonTemplate),
                            {"", [](tw::GameObject& root) {
                                 buttonWithText(root, "place-button", 2, {1.8f, 0.94f}, 5.f, 3, {0, 0.03f});
                             }});
    engine.registerTemplate(std::string(kPlaceTextTemplate),
                            {"", [](tw::GameObject& root) {
                                 // Bare text with no sprite of its own, hence the dark colour
                                 // where the badge and title use white.
                                 auto* t = addText(root, 4.f, tw::Color::bytes(38, 50, 56), 3);
                                 // Wide and low, 8 x 1.4 units, for a line of text; a longer one
                                 // is shrunk, down to size 1.
                                 t->rectSize = {8.f, 1.4f};
                                 t->autoSize = true;
                                 t->fontSizeMin = 1.f;
                             }});
}

void addArithmeticGames(tw::GameObject& gameManager) {
    tw::Engine& engine = gameManager.engine();
    // Comes first because the lookups below ask for templates by the names registered here.
    registerArithmeticTemplates(engine);
    const tw::Template button = engine.findTemplate(kAnswerButtonTemplate);
    const tw::Template missing = engine.findTemplate(kMissingBoxTemplate);
    const tw::Template badge = engine.findTemplate(kLevelBadgeTemplate);
    const tw::Template title = engine.findTemplate(kMenuTitleTemplate);
    const tw::Template menuButton = engine.findTemplate(kMenuButtonTemplate);
    // Loaded once and shared by the four equation games and the multiplication game.
    const tw::SpritePtr equals = sprite("equals");

    gameManager.addComponent<mathLevel>();
    // Gives the four equation games the same templates, so they differ here only in their sign.
    // The order in spriteList counts: the sign is at index 0 and the equals sign at 1.
    const auto equation = [&](EquationGame* g, const char* sign) {
        g->spriteList = {sprite(sign), equals};
        g->btnPrefabs = button;
        g->missingPrefabs = missing;
        g->levelPrefabs = badge;
        g->textPrefabs = title;
        g->rectPrefabs = menuButton;
    };
    equation(gameManager.addComponent<MathAddGame>(), "plus");
    // The game with a missing number takes the same sign as its plain counterpart; the subtraction
    // pair below does likewise.
    equation(gameManager.addComponent<MathAddMissingGame>(), "plus");
    equation(gameManager.addComponent<MathMinusGame>(), "minus");
    equation(gameManager.addComponent<MathMiniusMissingGame>(), "minus");

    // Set up apart from the equation games: it takes only the answer button from the shared
    // templates, and its list has a third sprite, the dot, at index 2.
    auto* multiply = gameManager.addComponent<MultiplyGame>();
    multiply->btnPrefabs = button;
    multiply->spriteList = {sprite("times"), equals, sprite("dot")};
    multiply->shapeList = {sprite("shape-circle"), sprite("shape-square"), sprite("shape-hexagon"),
                           sprite("shape-flower")};

    // Uses the two place templates, which no other game here takes, so they are looked up on the
    // spot.
    auto* place = gameManager.addComponent<DigitalValues>();
    place->btnRectPrefab = engine.findTemplate(kPlaceButtonTemplate);
    place->prefabText = engine.findTemplate(kPlaceTextTemplate);
}

}  // namespace tapwise
