/*
 * Builds the parental gate, the rating pop-up and the wide icon button that screens share, from
 * small helpers that create canvas objects with a size and a position. Both pop-ups have the same
 * shape: a world canvas carries the controlling component, and a full-screen modal panel under it
 * holds the card, texts and buttons. Presses travel from a button through a weak handle to the
 * component. The component in turn receives pointers to the panel and the widgets it drives, set
 * once they all exist.
 */
#include "scenes/parent_panels.hpp"

#include "app/app_settings.hpp"
#include "app/tap_binding.hpp"
#include "engine/audio/audio.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/screen_panel.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_mesh.hpp"
#include "parent/parent_lock.hpp"
#include "parent/rate_popup.hpp"
#include "scenes/scene_kit.hpp"

namespace tapwise::parentkit {

using namespace scenekit;

namespace {

const tw::Color kDim = tw::Color::bytes(20, 24, 48, 150);
const tw::Color kViolet = tw::Color::bytes(69, 39, 160);

/** The gate's canvas paints and picks above the rating pop-up's, which is above the screen. */
constexpr int kPopupOrder = 30;
constexpr int kGateOrder = 40;

// The gate card's rows and its keys, in canvas pixels from the card's centre.
constexpr float kKey = 100.f;
constexpr float kKeyStep = 115.f;
// The five columns stand at -230, -115, 0, 115 and 230. The year field, 330 wide and centred on
// the second, spans -280 to 50, exactly the outer edges of the first three keys, which leaves the
// last two columns of its row to delete and the tick.
constexpr float kPadLeft = -2 * kKeyStep;  // the centre of the left column
constexpr float kFieldRow = 62.f;
constexpr float kPadRow1 = -62.f;
constexpr float kPadRow2 = -180.f;

// Wraps a member function as a button action. The handle is looked up at each press, so a press
// after the component is gone does nothing instead of using a dangling pointer.
template <class T>
std::function<void()> call(T* component, void (T::*method)()) {
    return [h = tw::Handle<T>(component), method] {
        if (T* c = h.get()) (c->*method)();
    };
}

}  // namespace

tw::GameObject* uiObject(tw::Engine& e, std::string name, tw::GameObject* parent, tw::Vec2 size,
                         tw::Vec2 at) {
    auto* obj = e.createObject(std::move(name), parent);
    obj->transform().setLocalPosition({at.x, at.y, 0.f});
    obj->addComponent<tw::RectTransform>()->sizeDelta = size;
    return obj;
}

tw::GameObject* uiImage(tw::Engine& e, std::string name, tw::GameObject* parent, std::string_view sprite,
                        tw::Vec2 size, tw::Vec2 at, tw::Color color) {
    auto* obj = uiObject(e, std::move(name), parent, size, at);
    auto* image = obj->addComponent<tw::UIImage>();
    // An empty path loads nothing and leaves the image to its colour, which is how the modal panel
    // gets its plain dimming layer.
    if (!sprite.empty()) image->sprite = tw::Sprite::load(sprite);
    image->color = color;
    return obj;
}

tw::UIText* uiText(tw::Engine& e, std::string name, tw::GameObject* parent, std::string text, int fontSize,
                   tw::Vec2 size, tw::Vec2 at, tw::Color color) {
    auto* obj = uiObject(e, std::move(name), parent, size, at);
    auto* t = obj->addComponent<tw::UIText>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    t->wrap = true;
    // Lets presses through to what lies under the text; otherwise the "Digit" label would take the
    // taps meant for its key.
    t->raycastTarget = false;
    return t;
}

// The action may be empty: the pad keys and the stars pass {} and bind a callback with its
// argument afterwards.
tw::GameObject* uiButton(tw::Engine& e, std::string name, tw::GameObject* parent, std::string_view sprite,
                         tw::Vec2 size, tw::Vec2 at, std::function<void()> onClick) {
    auto* obj = uiImage(e, std::move(name), parent, sprite, size, at);
    obj->addComponent<tw::UIButton>()->onClick = std::move(onClick);
    return obj;
}

tw::GameObject* addModalPanel(tw::Engine& e, std::string name, tw::GameObject* canvas, tw::Color dim) {
    // Reaches 2000 pixels to either side of the canvas centre and 1500 above and below, far past
    // the card, so the dimming leaves no uncovered edge.
    auto* panel = uiImage(e, std::move(name), canvas, "", {4000, 3000}, {0, 0}, dim);
    // A button without an action: it takes presses that miss the card's controls, so they don't
    // reach the screen behind.
    panel->addComponent<tw::UIButton>();
    panel->addComponent<tw::ScreenPanel>();
    return panel;
}

tw::GameObject* addWideButton(tw::Engine& e, std::string name, std::string_view icon, std::string label,
                              tw::Vec3 at, std::string method, tw::Value argument, tw::GameObject* target) {
    auto* button = addButton(e, std::move(name), "sprites/ui/category-button", at, 2, std::move(method),
                             std::move(argument), 0.9f);
    // With a null target the binding stays as addButton made it.
    if (target) button->getComponent<TapBinding>()->setTarget(target);
    addSprite(e, "Icon", "sprites/parent/icon-" + std::string(icon), {-0.9f, 0.04f, 0.f}, 3, button);
    auto* text =
        addText(e, "Label", std::move(label), {0.5f, 0.04f, 0.f}, 3.4f, tw::Color::white(), 4, button);
    text->autoSize = true;
    // The lower limit for the automatic sizing that fits a long label into the box beside the
    // icon.
    text->fontSizeMin = 1.5f;
    text->rectSize = {1.75f, 0.9f};
    return button;
}

ParentLock* addParentGate(tw::Engine& e) {
    auto* canvas = addWorldCanvas(e, "ParentGate", kGateOrder);
    auto* gate = canvas->addComponent<ParentLock>();
    auto* closeSound = canvas->addComponent<tw::AudioSource>();
    closeSound->setClip(tw::AudioClip::load("audio/fx/pop"));

    auto* panel = addModalPanel(e, "ParentPanel", canvas, kDim);
    uiImage(e, "GateCard", panel, "sprites/parent/gate-card", {880, 600}, {0, 0});
    uiText(e, "GateTitle", panel, "For grown-ups", 40, {700, 56}, {0, 235}, kViolet);
    uiText(e, "GateQuestion", panel,
           "This opens a page outside the app. Please type your year of birth, or tap it on the keys.", 26,
           {760, 76}, {0, 165}, kInk);

    // The field (typed into by the keyboard or the pad), the delete key and the tick share the top row;
    // the ten digit keys, large enough for a finger, fill two rows of five below it.
    auto* year =
        uiImage(e, "YearField", panel, "sprites/parent/field", {330, 84}, {kPadLeft + kKeyStep, kFieldRow});
    auto* field = year->addComponent<tw::UIInputField>();
    field->placeholder = "YYYY";
    field->digitsOnly = true;
    field->characterLimit = 4;
    field->fontSize = 48;
    field->color = kInk;
    field->padding = 22;
    field->outlineColor = tw::Color::bytes(30, 110, 230);
    // Submitting from the keyboard runs the same check as the tick button.
    field->onSubmit = [h = tw::Handle<ParentLock>(gate)](const std::string&) {
        if (auto* g = h.get()) g->checkYearBirth();
    };
    // One callback serves the whole pad; the bound string tells the keys apart, "0" to "9" or
    // "delete".
    auto padKey = [h = tw::Handle<ParentLock>(gate)](const std::string& key) {
        if (auto* g = h.get()) g->padKey(key);
    };
    for (int i = 0; i < 10; ++i) {
        const int digit = (i + 1) % 10;  // 1 to 5, then 6 to 9 and 0, as on a phone's pad
        // For i = 7 the digit is 8, in column 7 % 5 = 2 at x = -230 + 230 = 0, on the second row.
        const tw::Vec2 at{kPadLeft + kKeyStep * static_cast<float>(i % 5), i < 5 ? kPadRow1 : kPadRow2};
        auto* key =
            uiButton(e, "GateKey" + std::to_string(digit), panel, "sprites/parent/key", {kKey, kKey}, at, {});
        key->getComponent<tw::UIButton>()->bind(padKey, std::to_string(digit));
        uiText(e, "Digit", key, std::to_string(digit), 52, {kKey, kKey - 16}, {0, 6}, tw::Color::white());
    }
    uiButton(e, "GateDelete", panel, "sprites/parent/key-delete", {kKey, kKey},
             {kPadLeft + 3 * kKeyStep, kFieldRow}, {})
        ->getComponent<tw::UIButton>()
        ->bind(padKey, "delete");
    uiButton(e, "GateConfirm", panel, "sprites/parent/confirm", {kKey, kKey},
             {kPadLeft + 4 * kKeyStep, kFieldRow}, call(gate, &ParentLock::checkYearBirth));
    uiButton(e, "GateClose", panel, "sprites/parent/close", {80, 80}, {400, 255},
             call(gate, &ParentLock::closeTapped));

    gate->popUpPanel = panel;
    gate->textInput = field;
    gate->AndroidParentGate = true;
    gate->oldestYear = 1900;
    // Worked out once, when the screen is built, not at each check.
    gate->validYear = ParentLock::yearsAgo(18);
    return gate;
}

// Its canvas order is below the gate's, so a gate opened over the pop-up covers it and gets the
// presses first.
RatePopup* addRatePopup(tw::Engine& e) {
    auto* canvas = addWorldCanvas(e, "RatePopup", kPopupOrder);
    auto* popup = canvas->addComponent<RatePopup>();

    auto* panel = addModalPanel(e, "RateUsPanel", canvas, kDim);
    uiImage(e, "RateCard", panel, "sprites/parent/panel", {620, 400}, {0, 0});
    uiText(e, "RateTitle", panel, "Do you like " + displayName() + "?", 40, {520, 56}, {0, 120}, kViolet);
    uiText(e, "RateQuestion", panel, "Tap the stars, then send your rating.", 26, {520, 40}, {0, 70}, kInk);
    for (int i = 0; i < 5; ++i) {
        auto* star = uiButton(e, "Star" + std::to_string(i + 1), panel, "sprites/parent/star-empty", {90, 90},
                              {static_cast<float>(-200 + 100 * i), -10}, {});
        // The bound number counts from 0 while the object names count from 1: "Star3" calls
        // goRateStar(2). It is also the star's index in the stars array, so the two must stay in
        // step.
        star->getComponent<tw::UIButton>()->bind(
            [h = tw::Handle<RatePopup>(popup)](int n) {
                if (auto* p = h.get()) p->goRateStar(n);
            },
            i);
        popup->stars[static_cast<size_t>(i)] = star;
    }
    auto* send = uiButton(e, "RateSendButton", panel, "sprites/arithmetic/menu-button", {260, 100}, {0, -120},
                          call(popup, &RatePopup::RateBtn));
    uiText(e, "Text", send, "Send", 36, {240, 60}, {0, 4}, tw::Color::white());
    // Centred at 270, 160 and 80 wide, it ends at 310 and 200, flush with the top right corner of
    // the 620 by 400 card.
    uiButton(e, "RateCloseButton", panel, "sprites/parent/close", {80, 80}, {270, 160},
             call(popup, &RatePopup::hideRatePopup));

    popup->RateUsPanel = panel;
    popup->fillStar = tw::Sprite::load("sprites/parent/star-full");
    // The same picture the stars are created with, so a star reset to it looks as it did at the
    // start.
    popup->emptyStar = tw::Sprite::load("sprites/parent/star-empty");
    return popup;
}

}  // namespace tapwise::parentkit
