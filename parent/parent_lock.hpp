#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/ui.hpp"

namespace tapwise {

/**
 * The parental gate: stands between the child and every outside link. A
 * screen sends "PARENTGATE" with an upper-case action key; the gate asks for
 * a year of birth (when AndroidParentGate is on) or approves at once, inside
 * that send. On approval it answers the asking screen, also inside the send:
 *
 *   "TDSITE"     -> "PARENTGATERETURN" "tdsite"
 *   "RATING"     -> "PARENTGATERETURN" "rateme"     (logs "opening rating")
 *   "PRIVACY"    -> "PARENTGATERETURN" "privacy"    (logs "opening privacy")
 *   "LIKEUS"     -> "PARENTGATERETURN" "likeus"     (logs "opening likeus")
 *   "CONTACTUS"  -> "PARENTGATERETURN" "contactus"  (logs "opening contactus")
 *   "MOREGAMES"  -> "PARENTGATERETURN" "moregames"  (logs "opening moregames")
 *   "CROSSPROMO" -> "OnGoToLink" 0
 *   anything else: nothing.
 *
 * A wrong or malformed year sends "OnShakeParent" 0 (to every enabled gate):
 * the panel shakes, then closes, with no answer; the child has to ask again.
 * "PARENTGATEHIDE" hides the panel and drops the request. One request is
 * pending at a time (goingTo); a new one replaces it and stops a shake still
 * running, so the shake's end never hides a panel the new request showed.
 * Confirming is ignored while the panel shakes. The typed year is never logged.
 * The year field keeps the focus while the panel shows (a tap on the card's
 * text does not end the typing), and a digit pad on the card types into it.
 */
class ParentLock : public tw::Component {
  public:
    /** The panel with the question, the year field and the two buttons; shown and hidden as a whole. */
    tw::Handle<tw::GameObject> popUpPanel;
    /** Where the year is typed. */
    tw::Handle<tw::UIInputField> textInput;
    /** The close button's sound: the audio source of the gate's own object, taken at start. */
    tw::Handle<tw::AudioSource> audioPlayer;
    /** The accepted years, both included. */
    int oldestYear = 0;
    int validYear = 0;
    /** On: the question is asked. Off: every request is approved at once. */
    bool AndroidParentGate = true;
    /** The action key of the pending request. */
    std::string goingTo;
    /** The shake: duration (s), vibrato, and strength per axis in world units. */
    float ShakeTime = 0.5f;
    int vibration = 100;
    tw::Vec3 positionVibrate{1.f, 0.f, 0.f};

    /** The year `yearsBack` years before the clock's current local year (the newest year an adult has). */
    [[nodiscard]] static int yearsAgo(int yearsBack);
    /**
     * The typed text as a year: exactly 4 characters that read whole as a
     * 32-bit integer (an optional sign, ASCII digits, white space U+0009 to
     * U+000D and U+0020 around them). nullopt for "19a9", "", "199", "20155".
     */
    [[nodiscard]] static std::optional<int> readYear(std::string_view text);

    /** Declares checkYearBirth and closeTapped for the scene's bindings, and listens to "PARENTGATE",
     * "PARENTGATEHIDE" and "OnShakeParent" while enabled. */
    void awake() override;
    /** Hides the panel and takes the close sound's source. */
    void start() override;

    /** "PARENTGATE": empties the field, stores the key, then shows the panel or approves at once. */
    void OnShowParentGate(const tw::Value& data);
    /** "PARENTGATEHIDE": hides the panel. */
    void OnHideParentGate(const tw::Value& data);
    /** "OnShakeParent": logs "shake", shakes the panel, hides it when the shake ends. */
    void OnShakeParent(const tw::Value& data);

    /** The confirm button (and Enter in the field): judges the typed year. */
    void checkYearBirth();
    /** The close button: its sound, then the panel hides; no answer. */
    void closeTapped();
    /**
     * A key of the panel's digit pad, for a screen without a keyboard: "0" to
     * "9" types that digit into the field and "delete" removes the last
     * character, exactly as the keyboard does (the field's filters apply);
     * the field takes the focus first, so the caret shows where it went. Any
     * other key, or a panel not shown, does nothing. Judging stays with the
     * confirm button.
     */
    void padKey(const std::string& key);

    /** Whether the panel shows. */
    [[nodiscard]] bool panelShown() const;
    /** Whether the panel is shaking. */
    [[nodiscard]] bool shaking() const { return shaking_; }

  private:
    void parentGateApproved();
    void closeParent();
    void showPanel(bool on);
    bool shaking_ = false;
};

}  // namespace tapwise
