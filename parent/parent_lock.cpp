/*
 * Holds the action key of a request while a year of birth is asked for, then sends the matching
 * answer. A request stores the key and shows the panel; confirming reads the field and either
 * approves through the table or sends "OnShakeParent", whose tween closes the panel at its end.
 * The shaking_ flag ties these steps together: while it is set confirming does nothing, and a new
 * request uses it to stop the old shake.
 */
#include "parent/parent_lock.hpp"

#include <chrono>
#include <cstdint>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/tween/tween.hpp"

namespace tapwise {
namespace {

struct Approval {
    std::string_view action;
    std::string_view logLine;  // empty: none
    std::string_view message;
    std::string_view linkKey;  // empty: the integer 0
};

// The link keys are the ones outsideLink knows and the asking screens compare, so a spelling has
// to change in all these places together.
constexpr Approval kApprovals[] = {
    {"TDSITE", "", "PARENTGATERETURN", "tdsite"},
    {"RATING", "opening rating", "PARENTGATERETURN", "rateme"},
    {"PRIVACY", "opening privacy", "PARENTGATERETURN", "privacy"},
    {"LIKEUS", "opening likeus", "PARENTGATERETURN", "likeus"},
    {"CONTACTUS", "opening contactus", "PARENTGATERETURN", "contactus"},
    {"MOREGAMES", "opening moregames", "PARENTGATERETURN", "moregames"},
    {"CROSSPROMO", "", "OnGoToLink", ""},
};

// Unlike std::isspace this does not depend on the locale and accepts negative char values.
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/** Days from 0001-01-01 (tick 0) to 1970-01-01. */
constexpr int64_t kDaysToUnixEpoch = 719162;
// A tick is 100 ns: 86,400 s times 10,000,000 ticks.
constexpr int64_t kTicksPerDay = 864'000'000'000LL;

}  // namespace

int ParentLock::yearsAgo(int yearsBack) {
    // Whole days since tick 0, shifted to the Unix count: 719163 days give 1, which is 1970-01-02.
    const int64_t days = tw::Clock::ticks() / kTicksPerDay - kDaysToUnixEpoch;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    return static_cast<int>(date.year()) - yearsBack;
}

std::optional<int> ParentLock::readYear(std::string_view text) {
    // The length is judged before trimming, so " 199" passes and reads as 199, while "1990 " has
    // five characters and is refused.
    if (text.size() != 4) return std::nullopt;
    size_t i = 0, end = text.size();
    while (i < end && isSpace(text[i])) ++i;
    while (end > i && isSpace(text[end - 1])) --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Blanks alone, or a sign with nothing after it, leave no digit to read.
    if (i == end) return std::nullopt;
    // Four characters hold four digits at most, so the value always fits.
    int value = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

void ParentLock::awake() {
    defineMethod("checkYearBirth", [this](const tw::Params&) { checkYearBirth(); });
    defineMethod("closeTapped", [this](const tw::Params&) { closeTapped(); });
    // Once: the engine adds these at every enable and drops them at every disable.
    listenWhileEnabled("PARENTGATE", [this](const tw::Value& v) { OnShowParentGate(v); });
    listenWhileEnabled("PARENTGATEHIDE", [this](const tw::Value& v) { OnHideParentGate(v); });
    listenWhileEnabled("OnShakeParent", [this](const tw::Value& v) { OnShakeParent(v); });
}

void ParentLock::start() {
    showPanel(false);
    audioPlayer = gameObject().getComponent<tw::AudioSource>();
    // A press on the card (its text, a pad key) must not silently stop the typing; hiding the panel ends it.
    if (auto* field = textInput.get()) field->keepFocus = true;
    if (!popUpPanel) tw::log("ParentLock: no panel set on " + gameObject().name);
}

bool ParentLock::panelShown() const {
    auto* panel = popUpPanel.get();
    return panel && panel->activeSelf();
}

void ParentLock::showPanel(bool on) {
    auto* panel = popUpPanel.get();
    if (!panel) return;
    panel->setActive(on);
    if (auto* field = textInput.get(); on && field) field->setFocused(true);  // the keyboard types there
}

void ParentLock::OnShowParentGate(const tw::Value& data) {
    // A shake still running belongs to the request this one replaces: its end must not hide the panel.
    if (auto* panel = popUpPanel.get(); panel && shaking_) tw::Tween::stop(panel, tw::TweenKind::Shake);
    shaking_ = false;
    // Closing the panel leaves the typed text in place, so it is emptied here; otherwise an old
    // year could be confirmed for this request.
    if (auto* field = textInput.get()) field->setText("");
    // Stored before the branch below, because parentGateApproved picks its row by it. Data without
    // text gives an empty key, which matches no row.
    goingTo = data.stringOr("");
    if (AndroidParentGate)
        showPanel(true);
    else
        parentGateApproved();
}

void ParentLock::OnHideParentGate(const tw::Value&) {
    showPanel(false);
}

void ParentLock::OnShakeParent(const tw::Value&) {
    tw::log("shake");
    auto* panel = popUpPanel.get();
    // Leaves before shaking_ is set: with no tween to end the shake, the flag would block
    // confirming until the next request.
    if (!panel) return;
    shaking_ = true;
    // The callback runs after ShakeTime, when this gate may be gone, so it captures a handle
    // instead of this.
    tw::Handle<ParentLock> self(this);
    tw::Tween::shake(panel, ShakeTime, positionVibrate, vibration, 0.f, false, [self] {
        if (auto* gate = self.get()) gate->closeParent();
    });
}

void ParentLock::checkYearBirth() {
    if (shaking_) return;  // the panel closes at the shake's end; this request is over
    auto* field = textInput.get();
    const std::optional<int> year = readYear(field ? std::string_view(field->text()) : std::string_view());
    if (!year) {
        engine().dispatcher().send("OnShakeParent", 0);
        return;
    }
    // Both limits are accepted: with 1920 and 2005, the year 1920 passes and 2006 shakes the
    // panel.
    if (*year < oldestYear || *year > validYear) {
        engine().dispatcher().send("OnShakeParent", 0);
        tw::log("Year Entered Wrong");
        return;
    }
    parentGateApproved();
    if (auto* f = textInput.get()) f->setText("");
}

void ParentLock::closeTapped() {
    if (auto* src = audioPlayer.get()) src->play();
    showPanel(false);
}

void ParentLock::padKey(const std::string& key) {
    auto* field = textInput.get();
    if (!field || !panelShown()) return;
    const bool digit = key.size() == 1 && key[0] >= '0' && key[0] <= '9';
    // Other keys leave before the focus is touched.
    if (!digit && key != "delete") return;
    field->setFocused(true);
    if (digit)
        field->type(key);
    else
        field->backspace();
}

void ParentLock::closeParent() {
    shaking_ = false;
    showPanel(false);
}

void ParentLock::parentGateApproved() {
    // Hidden before the answer goes out: listeners run inside the send, and a panel shown by a new
    // request from one of them must stay.
    showPanel(false);
    for (const Approval& a : kApprovals) {
        if (a.action != goingTo) continue;
        if (!a.logLine.empty()) tw::log(a.logLine);
        if (a.linkKey.empty())
            engine().dispatcher().send(a.message, 0);
        else
            engine().dispatcher().send(a.message, std::string(a.linkKey));
        return;
    }
}

}  // namespace tapwise
