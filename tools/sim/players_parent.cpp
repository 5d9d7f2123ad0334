// The player of the parent screens (settings, credits, progress, stickers): it
// taps the screen's buttons and answers the parental gate's question, with a
// year in range (right) or any year, or the close button (random), and on the
// sticker screen drags a sticker still on offer onto the page (right) or
// anywhere on the screen (random). Buttons that leave the screen are left
// alone, so the run stays where it was asked to be.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/drag_script.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/ui.hpp"
#include "engine/render/ui_system.hpp"
#include "parent/parent_lock.hpp"
#include "parent/rate_popup.hpp"
#include "parent/sticker_controller.hpp"
#include "tools/sim/players.hpp"

namespace tapwise::sim {

namespace {

struct ScreenButtons {
    const char* scene;
    std::vector<const char*> world;      // tapped through their colliders
    std::vector<const char*> interface;  // tapped through the canvas
};

const std::vector<ScreenButtons>& screens() {
    static const std::vector<ScreenButtons> kScreens = {
        {"SettingScreen",
         {"MusicButton", "RateMeButton", "MoreGamesButton", "LikeUsButton", "PrivacyButton",
          "ContactUsButton", "StarsButton"},
         {}},
        {"CreditScreen", {"WebsiteButton", "MakerName", "CreditCard", "InfoButton"}, {}},
        {"ProgressScene", {"StatsButton"}, {"summaryBtn", "detailedReportBtn", "ActionBtn"}},
    };
    return kScreens;
}

void tapUI(tw::Engine& e, const char* name) {
    if (auto* obj = e.find(name)) e.system<tw::UISystem>().tap(obj);
}

/** The gate's question: a year and the tick, or (random, now and then) the close button. */
void answerGate(Turn& turn, ParentLock& gate) {
    auto* field = gate.textInput.get();
    if (!field) return;
    // The accepted years follow the run's clock: a --seed near year 1 leaves none to give.
    const bool anyYear = gate.oldestYear <= gate.validYear && gate.validYear >= 1000;
    if (turn.who == Player::Random) {
        std::uniform_int_distribution<int> roll(0, 9);
        if (roll(turn.rng) == 0) {
            tapUI(turn.engine, "GateClose");
            return;
        }
        std::uniform_int_distribution<int> year(gate.oldestYear - 10,
                                                std::max(gate.oldestYear, gate.validYear) + 20);
        field->setText(std::to_string(year(turn.rng)));
    } else if (anyYear) {
        field->setText(std::to_string(std::max(gate.oldestYear, gate.validYear - 20)));
    } else {
        tapUI(turn.engine, "GateClose");
        return;
    }
    tapUI(turn.engine, "GateConfirm");
}

/** The rating pop-up: a star, the send button or the close button. */
void playRating(Turn& turn) {
    static const std::vector<const char*> kChoices = {
        "Star1", "Star2", "Star3", "Star4", "Star5", "RateSendButton", "RateSendButton", "RateCloseButton"};
    tapUI(turn.engine, pickOne(kChoices, turn.rng));
}

/** One drag of a sticker still on offer, to a point of the page (right) or of the screen (random). */
void playStickers(Turn& turn, const StickerController& controller) {
    if (turn.drag.busy()) return;
    std::vector<tw::GameObject*> onOffer;
    for (const auto& h : controller.choices())
        if (auto* o = h.get(); o && !o->destroyed())
            if (auto* d = o->getComponent<DragScript>(); d && d->draggable) onOffer.push_back(o);
    if (onOffer.empty()) return;
    auto* sticker = pickOne(onOffer, turn.rng);
    const bool right = turn.who == Player::Right;
    const tw::Vec2 low = right ? controller.boardMin : tw::Vec2{-5.12f, -3.84f};
    const tw::Vec2 high = right ? controller.boardMax : tw::Vec2{5.12f, 3.84f};
    std::uniform_real_distribution<float> x(low.x + 0.5f, high.x - 0.5f), y(low.y + 0.5f, high.y - 0.5f);
    turn.drag.start(sticker->transform().position(), {x(turn.rng), y(turn.rng), 0.f});
}

}  // namespace

bool playParentScreen(Turn& turn) {
    tw::Engine& e = turn.engine;
    if (e.sceneName() == "StickerScene") {
        if (auto* controller = e.findObjectOfType<StickerController>()) playStickers(turn, *controller);
        return true;
    }
    const ScreenButtons* screen = nullptr;
    for (const auto& s : screens())
        if (e.sceneName() == s.scene) screen = &s;
    if (!screen) return false;
    if (auto* gate = e.findObjectOfType<ParentLock>(); gate && gate->panelShown()) {
        if (!gate->shaking()) answerGate(turn, *gate);
        return true;
    }
    if (auto* popup = e.findObjectOfType<RatePopup>();
        popup && popup->RateUsPanel && popup->RateUsPanel->activeSelf()) {
        playRating(turn);
        return true;
    }
    std::vector<std::pair<const char*, bool>> buttons;  // name, interface
    for (const char* n : screen->world) buttons.emplace_back(n, false);
    for (const char* n : screen->interface) buttons.emplace_back(n, true);
    const auto [name, interface] = pickOne(buttons, turn.rng);
    if (interface)
        tapUI(e, name);
    else if (auto* obj = e.find(name))
        e.system<tw::PointerSystem>().tapObject(obj);
    return true;
}

}  // namespace tapwise::sim
