// The parental gate: which typed years pass, the answer for each action key,
// the switch that approves inside the send, the shake that closes the panel,
// and the requests that replace each other.
#include "parent/parent_lock.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/headless/runner.hpp"
#include "engine/core/clock.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/ui.hpp"

namespace {

using tapwise::ParentLock;

/** One answer the gate sent, and whether it came inside a send of "PARENTGATE". */
struct Answer {
    std::string message;
    tw::Value data;
    // True when the answer arrived before the send of "PARENTGATE" had returned, so a test can
    // tell an approval at once from one that waited for a year.
    bool insideRequest;
};

// Builds a gate by hand on a headless engine. Tests ask through request(), type through confirm()
// and read the outcome from answers, which the listeners added in the constructor fill.
class GateTest : public ::testing::Test {
  protected:
    GateTest() {
        auto* canvas = e.createObject("Canvas");
        canvas->addComponent<tw::Canvas>();
        panel = e.createObject("ParentPanel", canvas);
        // Away from the origin, so a shake that ended at zero instead of at the rest position
        // would be noticed.
        panel->transform().setPosition({2.f, 3.f, 0.f});
        auto* fieldObj = e.createObject("YearField", panel);
        fieldObj->addComponent<tw::RectTransform>();
        field =
            fieldObj
                ->addComponent<tw::UIInputField>();  // free text: the judge sees what a keyboard could give
        // The gate sits on an object of its own, outside the panel, so hiding the panel does not
        // switch off the component that must hear the next request.
        auto* gateObj = e.createObject("ParentGate");
        sound = gateObj->addComponent<tw::AudioSource>();
        auto pop = std::make_shared<tw::AudioClip>();
        pop->path = "audio/fx/pop";
        pop->sampleRate = 8000;
        pop->samples = 800;
        sound->setClip(pop);
        gate = gateObj->addComponent<ParentLock>();
        gate->popUpPanel = panel;
        gate->textInput = field;
        // Both bounds are inclusive: 150 and 2007 pass, 149 and 2008 do not.
        gate->oldestYear = 150;
        gate->validYear = 2007;
        // The pointer m is captured by value and points at a string literal, so it stays valid for
        // as long as the listener lives.
        for (const char* m : {"PARENTGATERETURN", "OnGoToLink"})
            e.dispatcher().add(m, [this, m](const tw::Value& v) {
                answers.push_back({m, v, requesting > 0});
            });
        run.frames(1);
    }

    // The send is synchronous, so a listener that runs during it sees requesting above zero. An
    // answer that comes later, from confirm(), sees zero again.
    void request(const tw::Value& key) {
        ++requesting;
        e.dispatcher().send("PARENTGATE", key);
        --requesting;
    }
    // Calls the gate's check directly instead of tapping a button, so any text can be judged in
    // any state of the panel.
    void confirm(const std::string& typed) {
        field->setText(typed);
        gate->checkYearBirth();
    }
    int shakes() { return run.logs().count("shake"); }

    // run must stay declared before e: members are initialised in this order, and e refers to the
    // engine inside run.
    tw::HeadlessRunner run;
    tw::Engine& e = run.engine();
    tw::GameObject* panel = nullptr;
    tw::UIInputField* field = nullptr;
    tw::AudioSource* sound = nullptr;
    ParentLock* gate = nullptr;
    std::vector<Answer> answers;
    int requesting = 0;
};

TEST_F(GateTest, TheTypedYearPassesOnlyWhenItReadsWholeAndLiesInTheBounds) {
    EXPECT_FALSE(gate->panelShown()) << "hidden from the start";
    enum class Outcome { Approved, Shake, ShakeWrongYear };
    struct Case {
        const char* typed;
        Outcome outcome;
    };
    // Two things decide a case: the text must be four characters that read whole as a number, and
    // the number must lie between 150 and 2007. So " 149" reads as 149 and fails the bounds, while
    // "199" lies within them but has only three characters.
    const Case cases[] = {
        {"1990", Outcome::Approved},       {" 199", Outcome::Approved},  // four characters that read as 199
        {"+199", Outcome::Approved},       {"199 ", Outcome::Approved},
        {" 150", Outcome::Approved},  // the oldest year, included
        {"2007", Outcome::Approved},  // the newest year, included
        {" 149", Outcome::ShakeWrongYear}, {"2008", Outcome::ShakeWrongYear},
        {"-199", Outcome::ShakeWrongYear}, {" 19 ", Outcome::ShakeWrongYear},
        {"199", Outcome::Shake},    // three characters
        {"20155", Outcome::Shake},  // five
        {"19a9", Outcome::Shake},   // not a number, though it starts like one
        {"1 99", Outcome::Shake},          {"+-19", Outcome::Shake},
        {"  + ", Outcome::Shake},          {"", Outcome::Shake},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        // All cases share one gate, so the answers and log lines of the case before have to go, or
        // the exact counts below would include them.
        answers.clear();
        run.logs().clear();
        request("PRIVACY");
        ASSERT_TRUE(gate->panelShown());
        EXPECT_EQ(field->text(), "") << "a request empties the field";
        confirm(c.typed);
        if (c.outcome == Outcome::Approved) {
            ASSERT_EQ(answers.size(), 1u) << "exactly one answer";
            EXPECT_EQ(answers[0].message, "PARENTGATERETURN");
            EXPECT_EQ(answers[0].data, tw::Value("privacy"));
            EXPECT_TRUE(run.logs().contains("opening privacy"));
            EXPECT_FALSE(gate->panelShown());
            EXPECT_EQ(field->text(), "");
            EXPECT_EQ(shakes(), 0);
        } else {
            EXPECT_TRUE(answers.empty());
            EXPECT_EQ(shakes(), 1);
            // This line is logged just for a text that was read as a year outside the bounds; a
            // text that cannot be read shakes without it.
            EXPECT_EQ(run.logs().contains("Year Entered Wrong"), c.outcome == Outcome::ShakeWrongYear);
            EXPECT_EQ(field->text(), c.typed) << "the text stays for the shake";
            EXPECT_TRUE(gate->panelShown()) << "shown while it shakes";
            run.advance(0.6);
            EXPECT_FALSE(gate->panelShown()) << "closed when the shake ends";
            EXPECT_TRUE(answers.empty()) << "a wrong answer ends the request without an answer";
        }
        // Texts of other lengths are left out because the empty one would be found in every log
        // line and fail the check for no reason.
        if (std::string(c.typed).size() == 4) {
            for (const auto& line : run.logs().lines())
                EXPECT_EQ(line.find(c.typed), std::string::npos)
                    << "the typed year is never logged: " << line;
        }
    }
}

TEST_F(GateTest, EveryActionKeyHasItsAnswerAndLogLine) {
    struct Case {
        tw::Value key;
        const char* message;  // nullptr: no answer
        tw::Value data;
        const char* logLine;  // nullptr: none
    };
    // The answer is not always the key in lower case: RATING becomes "rateme", and CROSSPROMO goes
    // out as another message with the number 0.
    const Case cases[] = {
        {"TDSITE", "PARENTGATERETURN", "tdsite", nullptr},
        {"RATING", "PARENTGATERETURN", "rateme", "opening rating"},
        {"PRIVACY", "PARENTGATERETURN", "privacy", "opening privacy"},
        {"LIKEUS", "PARENTGATERETURN", "likeus", "opening likeus"},
        {"CONTACTUS", "PARENTGATERETURN", "contactus", "opening contactus"},
        {"MOREGAMES", "PARENTGATERETURN", "moregames", "opening moregames"},
        {"CROSSPROMO", "OnGoToLink", 0, nullptr},
        {"privacy", nullptr, {}, nullptr},  // keys are compared with their letter case
        {"PRIVACY ", nullptr, {}, nullptr},
        {"SHOP", nullptr, {}, nullptr},
        {tw::Value{}, nullptr, {}, nullptr},  // a request without data
        {7, nullptr, {}, nullptr},
    };
    // The whole table runs twice on the same gate. With true the answer has to wait for confirm();
    // with false it must be there when request() returns.
    for (bool askFirst : {true, false}) {
        gate->AndroidParentGate = askFirst;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key.stringOr("(no text)") + (askFirst ? " asked" : " at once"));
            answers.clear();
            run.logs().clear();
            request(c.key);
            if (askFirst) {
                EXPECT_TRUE(answers.empty()) << "nothing before the year";
                // A key without an answer is asked about like the others: the right year closes
                // the panel and nothing is sent.
                confirm("1990");
            }
            EXPECT_FALSE(gate->panelShown());
            if (c.message) {
                ASSERT_EQ(answers.size(), 1u);
                EXPECT_EQ(answers[0].message, c.message);
                EXPECT_EQ(answers[0].data, c.data);
                EXPECT_EQ(answers[0].insideRequest, !askFirst)
                    << "with the switch off, inside the request's send";
            } else {
                EXPECT_TRUE(answers.empty());
            }
            // The word with its blank matches every log line named in the table, so a count of one
            // also rules out a second line for another target.
            EXPECT_EQ(run.logs().count("opening "), c.logLine ? 1 : 0);
            if (c.logLine) {
                EXPECT_TRUE(run.logs().contains(c.logLine));
            }
        }
    }
}

TEST_F(GateTest, WithTheSwitchOffThePanelNeverShows) {
    gate->AndroidParentGate = false;
    bool shownDuringSend = false;
    // Reads the panel while the answer is being sent, which a check after the request would miss.
    // The flag starts as false, so the count of answers below is what proves that an answer was
    // sent at all.
    e.dispatcher().add("PARENTGATERETURN", [&](const tw::Value&) { shownDuringSend = gate->panelShown(); });
    request("PRIVACY");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].insideRequest);
    EXPECT_FALSE(shownDuringSend);
    run.frames(2);
    EXPECT_FALSE(gate->panelShown());
}

TEST_F(GateTest, AGateSwitchedOffAndOnAgainAnswersOnce) {
    gate->AndroidParentGate = false;
    // Three rounds, because a listener left behind by each switching off would add up: the later
    // rounds would then give two or more answers.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        gate->setEnabled(false);
        answers.clear();
        request("CROSSPROMO");
        EXPECT_TRUE(answers.empty()) << "not listening while disabled";
        gate->setEnabled(true);
        request("CROSSPROMO");
        ASSERT_EQ(answers.size(), 1u) << "one answer, however often the gate was enabled";
        EXPECT_EQ(answers[0].message, "OnGoToLink");
    }
    // The fixture listens to none of these three messages, so the one listener counted for each
    // belongs to the gate.
    for (const char* m : {"PARENTGATE", "PARENTGATEHIDE", "OnShakeParent"})
        EXPECT_EQ(e.dispatcher().listenerCount(m), 1) << m;
}

TEST_F(GateTest, TheShakeMovesAlongXOnlyAndANewRequestStopsIt) {
    request("RATING");
    // Taken before the wrong answer starts the shake; every later position is compared with it.
    const tw::Vec3 rest = panel->transform().position();
    confirm("19a9");
    float widest = 0;
    for (int i = 0; i < 14; ++i) {  // 0.47 s: still shaking
        run.frames(1);
        const tw::Vec3 p = panel->transform().position();
        EXPECT_FLOAT_EQ(p.y, rest.y);
        EXPECT_FLOAT_EQ(p.z, rest.z);
        // The swing stays within one unit to either side of the rest position; the small extra
        // only allows for float rounding.
        EXPECT_LE(std::fabs(p.x - rest.x), 1.f + 1e-4f);
        // Keeps the largest swing seen, since a panel that never moved would pass the limits above
        // as well.
        widest = std::max(widest, std::fabs(p.x - rest.x));
    }
    EXPECT_GT(widest, 0.05f) << "it does move";
    ASSERT_TRUE(gate->shaking());

    // Confirming while it shakes does nothing: no second shake, no approval with a right year.
    confirm("1990");
    EXPECT_EQ(shakes(), 1);
    EXPECT_TRUE(answers.empty());

    // A new request stops the shake: its end cannot hide the panel the request just showed.
    request("LIKEUS");
    EXPECT_FALSE(gate->shaking());
    EXPECT_EQ(panel->transform().position().x, rest.x) << "back at rest at once";
    // Well past the 0.6 s in which a shake ends, so an end still pending from the stopped shake
    // would have hidden the panel by now.
    run.advance(1.0);
    EXPECT_TRUE(gate->panelShown());
    EXPECT_EQ(field->text(), "");
    confirm("1990");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].data, tw::Value("likeus"));

    // The shake's own end puts the panel back where it was.
    request("LIKEUS");
    confirm("abcd");
    run.advance(0.6);
    EXPECT_FALSE(gate->panelShown());
    EXPECT_EQ(panel->transform().position().x, rest.x);
}

TEST_F(GateTest, HideAndCloseDropTheRequest) {
    request("PRIVACY");
    // Half a year is left in the field on purpose, to see that the next request clears it.
    field->setText("19");
    e.dispatcher().send("PARENTGATEHIDE", 0);
    EXPECT_FALSE(gate->panelShown());
    request("MOREGAMES");
    EXPECT_EQ(field->text(), "") << "the next request starts afresh";
    EXPECT_EQ(gate->goingTo, "MOREGAMES");

    auto& audio = e.system<tw::AudioSystem>();
    gate->closeTapped();
    EXPECT_FALSE(gate->panelShown());
    // The whole list is compared, so the sound must have started exactly once from the gate's
    // object; the hide by message before it made none.
    EXPECT_EQ(audio.startedClips("ParentGate"), (std::vector<std::string>{"audio/fx/pop"})) << "its sound";
    run.frames(2);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(gate->goingTo, "MOREGAMES") << "the key stays; only a new request replaces it";

    // The gate hears nothing while its object is off.
    gate->gameObject().setActive(false);
    request("PRIVACY");
    EXPECT_FALSE(gate->panelShown());
    EXPECT_EQ(gate->goingTo, "MOREGAMES");
}

TEST(GateYears, AYearReadsWholeWithSignAndWhiteSpaceAround) {
    struct Case {
        const char* text;
        std::optional<int> year;
    };
    // Each text that gives a year is four bytes long, with white space and one sign allowed around
    // the digits. "0042" is read as decimal 42, not as octal, and " -0 " gives 0. The Arabic
    // digits also fill four bytes, yet only ASCII digits count.
    const Case cases[] = {
        {"1990", 1990},
        {"0042", 42},
        {"\t199", 199},
        {"199\n", 199},
        {"\v\f\r7", 7},
        {"+199", 199},
        {"-199", -199},
        {" -0 ", 0},
        {"19a9", std::nullopt},
        {"199", std::nullopt},
        {"", std::nullopt},
        {"20155", std::nullopt},
        {"1 99", std::nullopt},
        {"++19", std::nullopt},
        {"19+ ", std::nullopt},
        {"    ", std::nullopt},
        {"\xd9\xa2\xd9\xa0", std::nullopt},  // two Arabic digits
        {"0x1F", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParentLock::readYear(c.text), c.year);
    }
}

TEST(GateYears, TheNewestAcceptedYearFollowsTheClock) {
    tw::HeadlessRunner run;
    using namespace std::chrono;
    // Turns a date into ticks of 100 ns counted from 1 January of year 1: the days since 1970 plus
    // the 719162 days before it, times 864,000,000,000 ticks a day.
    auto ticksOf = [](year_month_day d) {
        constexpr int64_t kDaysToUnixEpoch = 719162;
        return (sys_days(d).time_since_epoch().count() + kDaysToUnixEpoch) * 864'000'000'000LL;
    };
    // Only the calendar year counts: 31 December 2025 gives 2025 - 18 = 2007, and the next day
    // already gives 2008.
    for (auto [date, expected] : {std::pair{2030y / 6 / 15, 2012}, std::pair{2026y / 1 / 1, 2008},
                                  std::pair{2025y / 12 / 31, 2007}}) {
        const int64_t t = ticksOf(date);
        // t is captured by copy, because the tick source may be called after this iteration's t is
        // gone.
        tw::Clock::setTickSource([t] { return t; });
        EXPECT_EQ(ParentLock::yearsAgo(18), expected);
    }
}

}  // namespace
