// The player of the parent screens (settings, credits, progress): it taps the
// screen's buttons and answers the parental gate's question, with a year in
// range (right) or any year, or the close button (random). Buttons that leave
// the screen are left alone, so the run stays where it was asked to be.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/input/pointer.hpp"
#include "engine/render/ui.hpp"
#include "engine/render/ui_system.hpp"
#include "parent/parent_lock.hpp"
#include "parent/rate_popup.hpp"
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

template <class T>
T pickOne(const std::vector<T>& from, std::mt19937& rng) {
    std::uniform_int_distribution<size_t> pick(0, from.size() - 1);
    return from[pick(rng)];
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

}  // namespace

bool playParentScreen(Turn& turn) {
    tw::Engine& e = turn.engine;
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
