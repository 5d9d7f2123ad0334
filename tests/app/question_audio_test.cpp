// Question text and spoken questions: the clip paths of every key, the
// playing routine's timing and its stop at a missing part, praise numbering,
// letters and words, and calls after the scene has closed.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "app/unreached/audio_questions.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/render/ui.hpp"
#include "engine/routine/scheduler.hpp"
#include "tests/app/app_test_support.hpp"

namespace {

using tapwise::AudioQuestions;
using tapwise::QuestionAnswerAudio;
using Parts = std::array<std::string, 4>;

// A null clip becomes an empty path, so a part left blank and a part whose file does not exist
// both compare equal to "" in Parts.
std::string pathOf(const tw::ClipPtr& c) {
    return c ? c->path : std::string();
}
// Reads parts 1 to 4 only. Part 5 has no column in the table and is checked on its own where it
// matters.
Parts queued() {
    return {pathOf(QuestionAnswerAudio::questionPart1), pathOf(QuestionAnswerAudio::questionPart2),
            pathOf(QuestionAnswerAudio::questionPart3), pathOf(QuestionAnswerAudio::questionPart4)};
}
// The parts are static members, so they outlive the runner and its scene. Without this reset a
// test would start with the clips queued by the test before it.
void clearQueue() {
    QuestionAnswerAudio::questionPart1 = QuestionAnswerAudio::questionPart2 = nullptr;
    QuestionAnswerAudio::questionPart3 = QuestionAnswerAudio::questionPart4 = nullptr;
    QuestionAnswerAudio::questionPart5 = nullptr;
}

// One accepted key with its two arguments and the paths it must queue. An empty string in `parts`
// means that the part has to be empty, not that it goes unchecked.
struct KeyCase {
    const char* key;
    const char* a;
    const char* b;
    Parts parts;
};

// SetUp also makes a clip file for every path listed here, so a new row needs no other
// preparation. Some rows fix the handling of arguments: setMinuteGame with "0" goes straight to
// "oclock", while "30" adds a number before it; tensesSentence turns "Past" and "FUTURE" into
// lower-case paths, but synoAntonyms keeps "Antonym" and "HAPPY" as given.
const std::vector<KeyCase>& keyCases() {
    static const std::vector<KeyCase> cases{
        {"mathAddGame",
         "7",
         "5",
         {"audio/numbers/7", "audio/questions/plus", "audio/numbers/5", "audio/questions/equals"}},
        {"mathMinusGame",
         "9",
         "4",
         {"audio/numbers/9", "audio/questions/minus", "audio/numbers/4", "audio/questions/equals"}},
        {"multiply",
         "3",
         "6",
         {"audio/numbers/3", "audio/questions/times", "audio/numbers/6", "audio/questions/equals"}},
        {"mathAddMissingGame", "", "", {"audio/questions/what-is-the-missing-number", "", "", ""}},
        {"digitalValues",
         "5",
         "",
         {"audio/questions/what-is-the-value-of", "audio/numbers/5", "audio/questions/digit", ""}},
        {"evenNumberGame", "", "", {"audio/questions/pop-bubble-even-number", "", "", ""}},
        {"oddNumberGame", "", "", {"audio/questions/pop-bubble-odd-number", "", "", ""}},
        {"positiveNumberGame", "", "", {"audio/questions/pop-bubble-positive-number", "", "", ""}},
        {"negativeNumberGame", "", "", {"audio/questions/pop-bubble-negative-number", "", "", ""}},
        {"greaterNumberGame",
         "12",
         "",
         {"audio/questions/pop-bubbles-greater-than", "audio/numbers/12", "", ""}},
        {"lessNumberGame", "8", "", {"audio/questions/pop-bubbles-less-than", "audio/numbers/8", "", ""}},
        {"coinRecognition", "", "", {"audio/questions/which-coin-is-this", "", "", ""}},
        {"noteRecognition", "", "", {"audio/questions/which-note-is-this", "", "", ""}},
        {"coinCouting", "", "", {"audio/questions/how-much-money-is-there", "", "", ""}},
        {"whatTimeGame", "", "", {"audio/questions/what-time-is-it", "", "", ""}},
        {"WhatTimeHalfHour", "3", "", {"audio/questions/which-clock-half-past", "audio/numbers/3", "", ""}},
        {"WhatTimeReads",
         "4",
         "",
         {"audio/questions/which-clock-reads", "audio/numbers/4", "audio/questions/oclock", ""}},
        {"setHourGame",
         "7",
         "",
         {"audio/questions/set-hourhand-to", "audio/numbers/7", "audio/questions/oclock", ""}},
        {"setMinuteGame",
         "3",
         "0",
         {"audio/questions/set-minutehand-to", "audio/numbers/3", "audio/questions/oclock", ""}},
        {"setMinuteGame",
         "3",
         "30",
         {"audio/questions/set-minutehand-to", "audio/numbers/3", "audio/numbers/30",
          "audio/questions/oclock"}},
        {"grammarGame", "nouns", "", {"audio/questions/choose-the-nouns-in-the-sentence", "", "", ""}},
        {"grammarGame",
         "adjectives",
         "",
         {"audio/questions/choose-the-adjectives-in-the-sentence", "", "", ""}},
        {"punctuation", "", "", {"audio/questions/drag-punctuation-complete-sentence", "", "", ""}},
        {"tensesSentence", "Past", "", {"audio/questions/choose-past-tense", "", "", ""}},
        {"tensesSentence", "FUTURE", "", {"audio/questions/choose-future-tense", "", "", ""}},
        {"tensesWord", "", "", {"audio/questions/is-the-sentence-in-past-present-future-tense", "", "", ""}},
        {"spelling", "cat", "", {"audio/questions/spell-the-word", "audio/spelling/cat", "", ""}},
        {"synoAntonyms",
         "Antonym",
         "HAPPY",
         {"audio/questions/find-the-Antonym-of", "audio/Antonym/HAPPY", "", ""}},
        {"synoAntonyms",
         "Synonym",
         "BIG",
         {"audio/questions/find-the-Synonym-of", "audio/Synonym/BIG", "", ""}},
        {"alphabetOrder", "", "", {"audio/questions/arrange-alphabetical", "", "", ""}},
    };
    return cases;
}

// Gives each test a folder of short clips with known lengths and a scene with one speaking object.
// Tests drive the static calls of QuestionAnswerAudio and observe them through the clip that the
// object's source holds.
class SpokenQuestionTest : public ::testing::Test {
  protected:
    apptest::ClipFolder clips{"spoken"};
    std::unique_ptr<tw::HeadlessRunner> run;
    // Both pointers belong to the engine inside `run`. They are valid only until the object is
    // destroyed or the runner is reset.
    tw::GameObject* voice = nullptr;
    tw::AudioSource* source = nullptr;

    void SetUp() override {
        // Rows share paths such as "audio/questions/equals", so the same path is added several
        // times, with the same 0.5 s each time. The timing tests below count on that length for
        // every number and question clip of the table.
        for (auto& c : keyCases())
            for (auto& p : c.parts)
                if (!p.empty()) clips.add(p, 0.5);
        // The four-clip question used for timing: lengths that fall on frame boundaries.
        clips.add("audio/numbers/1", 0.5);
        // Twice as long as its neighbours, so a routine that waited a fixed time between parts,
        // instead of the length of the clip, would fail the timing test.
        clips.add("audio/questions/times-long", 1.0);
        // Numbers 0 and 8 lie just outside the expected 1 to 7. Because their files exist, a pick
        // past either end shows up under its own name in the praise test.
        for (int n = 0; n <= 8; ++n) {
            clips.add("audio/positive/positive-" + std::to_string(n), 0.4);
            clips.add("audio/negative/negative-" + std::to_string(n), 0.4);
        }
        clips.add("audio/letters/A", 0.3);
        clips.add("audio/spelling/dog", 0.6);
        clips.add("audio/questions/which", 0.2);
        clips.add("audio/questions/is", 0.2);
        clips.add("audio/questions/bigger", 0.2);
        clips.add("audio/questions/which-color-is", 0.2);
        clips.add("audio/colors/red", 0.2);
        ASSERT_TRUE(clips.commit());
        clearQueue();
        run = std::make_unique<tw::HeadlessRunner>();
        voice = run->engine().createObject("QuestionAudio");
        // The source is put on the object before the component that speaks through it, and one
        // frame then runs so that start-up is over before a test makes its first call.
        source = voice->addComponent<tw::AudioSource>();
        voice->addComponent<QuestionAnswerAudio>();
        run->frames(1);
    }
    // The runner goes first, and with it any routine that still reads the queue; only then are the
    // clips held by the static parts let go.
    void TearDown() override {
        run.reset();
        clearQueue();
    }

    /** Steps `seconds` and records each change of the source's clip with its time. */
    std::vector<std::pair<double, std::string>> playFor(double seconds) {
        std::vector<std::pair<double, std::string>> changes;
        // No clip has this path, so the first sample is always recorded, even when the source
        // holds nothing. A result therefore has at least one entry: the clip held at the moment of
        // the call, followed by the changes. The same clip started twice in a row gives a single
        // entry.
        std::string last = "<unset>";
        double end = run->time() + seconds;
        auto sample = [&] {
            std::string now = pathOf(source->clip());
            if (now != last) changes.emplace_back(run->time(), now);
            last = now;
        };
        sample();
        // The small margin absorbs rounding in the summed frame times; without it, a clock that
        // stopped a hair short of `end` would run one frame too many.
        while (run->time() < end - 1e-9) {
            run->frames(1);
            sample();
        }
        return changes;
    }
};

TEST_F(SpokenQuestionTest, EveryKeyQueuesItsClipPaths) {
    for (const auto& c : keyCases()) {
        SCOPED_TRACE(std::string(c.key) + " a=" + c.a + " b=" + c.b);
        // A full four-part question first, so parts the key leaves blank must be emptied.
        QuestionAnswerAudio::queQuestion("mathAddGame", "7", "5");
        // Confirms that part 4 really was filled. Otherwise the blank parts of the shorter
        // questions would match without anything having been emptied.
        ASSERT_TRUE(QuestionAnswerAudio::questionPart4);
        QuestionAnswerAudio::queQuestion(c.key, c.a, c.b);
        EXPECT_EQ(queued(), c.parts);
        EXPECT_FALSE(QuestionAnswerAudio::questionPart5) << "no key fills part 5";
    }
}

TEST_F(SpokenQuestionTest, UnknownKeyKeepsThePreviousQuestion) {
    QuestionAnswerAudio::queQuestion("mathAddGame", "7", "5");
    const Parts before = queued();
    // Keys are matched exactly. Apart from the empty one, each of these differs from a key in the
    // table only by case or by one letter. The arguments differ from those of the first question,
    // so a key accepted by mistake would change the queue.
    for (const char* key : {"MathAddGame", "", "whattimegame", "synAntonyms", "coinCounting"}) {
        QuestionAnswerAudio::queQuestion(key, "3", "4");
        EXPECT_EQ(queued(), before) << key;
    }
}

TEST_F(SpokenQuestionTest, PartsPlayBackToBackEachAfterThePreviousClipsLength) {
    // Lengths 0.5, 1.0, 0.5, 0.5: parts start at +0, +0.5, +1.5, +2.0.
    QuestionAnswerAudio::queAddSubtractQuestion("1", "times-long", "7");
    ASSERT_TRUE(QuestionAnswerAudio::questionPart2);
    ASSERT_TRUE(QuestionAnswerAudio::questionPart4);
    double t0 = run->time();
    voice->getComponent<QuestionAnswerAudio>()->startRoutine(QuestionAnswerAudio::playQuestion());
    // Checked before any frame has run: the first part is played inside startRoutine itself, which
    // is why t0 is taken just before that call.
    EXPECT_EQ(pathOf(source->clip()), "audio/numbers/1") << "part 1 starts at once";
    EXPECT_TRUE(source->isPlaying());
    auto changes = playFor(3.0);
    // The last part starts at +2.0 and ends at +2.5, inside the 3 s watched. Exactly four entries
    // also show that the source keeps its last clip when the question is over.
    ASSERT_EQ(changes.size(), 4u);
    const std::vector<std::pair<double, std::string>> want{{0.0, "audio/numbers/1"},
                                                           {0.5, "audio/questions/times-long"},
                                                           {1.5, "audio/numbers/7"},
                                                           {2.0, "audio/questions/equals"}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(changes[i].first - t0, want[i].first, 1e-6) << i;
        EXPECT_EQ(changes[i].second, want[i].second) << i;
    }
    EXPECT_EQ(run->engine().routines().running(), 0u) << "the routine ends after the last part";
}

TEST_F(SpokenQuestionTest, MissingPartEndsTheQuestionThere) {
    // "audio/numbers/99" is not in the data folder: part 3 is empty and the question stops after part 2.
    QuestionAnswerAudio::queQuestion("mathAddGame", "7", "99");
    ASSERT_FALSE(QuestionAnswerAudio::questionPart3);
    // The queue may have a hole in it: part 4 is loaded although part 3 is not. This proves that
    // the routine ends at the hole and not because nothing follows.
    ASSERT_TRUE(QuestionAnswerAudio::questionPart4);
    voice->getComponent<QuestionAnswerAudio>()->startRoutine(QuestionAnswerAudio::playQuestion());
    auto changes = playFor(3.0);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].second, "audio/numbers/7");
    EXPECT_EQ(changes[1].second, "audio/questions/plus");
    EXPECT_EQ(run->engine().routines().running(), 0u);

    // Part 1 missing while part 2 exists: nothing of the question is heard.
    QuestionAnswerAudio::queQuestion("mathAddGame", "99", "5");
    ASSERT_FALSE(QuestionAnswerAudio::questionPart1);
    voice->getComponent<QuestionAnswerAudio>()->startRoutine(QuestionAnswerAudio::playQuestion());
    changes = playFor(2.0);
    ASSERT_EQ(changes.size(), 1u);
    // The source still held "plus" from the question before. The empty path shows that the empty
    // part 1 was put on it and that the routine did not go on to part 2.
    EXPECT_EQ(changes[0].second, "");
}

TEST_F(SpokenQuestionTest, RunningQuestionReadsThePartsLive) {
    QuestionAnswerAudio::queQuestion("mathAddGame", "7", "5");
    voice->getComponent<QuestionAnswerAudio>()->startRoutine(QuestionAnswerAudio::playQuestion());
    // Part 1 is already playing when the queue is replaced, so the child hears "7" followed by
    // "times", a mix of both questions. Callers who queue a new question have to start it as well,
    // which stops the old one.
    QuestionAnswerAudio::queQuestion("multiply", "3", "6");
    auto changes = playFor(2.5);
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[0].second, "audio/numbers/7");
    EXPECT_EQ(changes[1].second, "audio/questions/times") << "the next part comes from the new queue";
}

TEST_F(SpokenQuestionTest, AnAnswerStopsTheRestOfTheQuestionAndTheNextOneSpeaksInFull) {
    // The child answers 0.2 s into a four-part question: praise (or encouragement) is heard whole,
    // no later part of the question comes over it, and the question after it starts from part 1.
    auto* host = voice->getComponent<QuestionAnswerAudio>();
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "praise" : "encouragement");
        QuestionAnswerAudio::queQuestion("mathAddGame", "7", "5");
        host->startRoutine(QuestionAnswerAudio::playQuestion());
        // 0.2 s falls inside part 1, which lasts 0.5 s, so parts 2 to 4 are still to come when the
        // answer is given.
        run->advance(0.2);
        if (right)
            QuestionAnswerAudio::playPositiveAudio();
        else
            QuestionAnswerAudio::playNegativeAudio();
        const std::string said = pathOf(source->clip());
        ASSERT_NE(said.find(right ? "audio/positive/" : "audio/negative/"), std::string::npos) << said;
        // Left alone, the question would have been over 1.8 s after the answer, so 3 s is long
        // enough to catch a late part. The single entry expected is the first sample, the answer
        // itself.
        auto changes = playFor(3.0);
        ASSERT_EQ(changes.size(), 1u) << changes.back().second << " came after the answer";
        EXPECT_EQ(changes[0].second, said);
        EXPECT_EQ(run->engine().routines().running(), 0u) << "the question's routine has ended";

        // The stop must apply only to the question that was running. If it lingered, this one
        // would be cut short as well. Its four clips of 0.5 s start at +0, +0.5, +1.0 and +1.5,
        // and are over before the loop's second pass.
        QuestionAnswerAudio::queQuestion("multiply", "3", "6");
        const double t0 = run->time();
        host->startRoutine(QuestionAnswerAudio::playQuestion());
        changes = playFor(2.5);
        ASSERT_EQ(changes.size(), 4u);
        const Parts want{"audio/numbers/3", "audio/questions/times", "audio/numbers/6",
                         "audio/questions/equals"};
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(changes[i].second, want[i]) << i;
            EXPECT_NEAR(changes[i].first - t0, 0.5 * static_cast<double>(i), 1e-6) << i;
        }
    }
}

TEST_F(SpokenQuestionTest, ANewQuestionStopsTheOneStillBeingSpoken) {
    // A question still speaking when the next one starts (a round that ended by itself) must not
    // play its next part over the new question's first.
    auto* host = voice->getComponent<QuestionAnswerAudio>();
    QuestionAnswerAudio::queAddSubtractQuestion("1", "times-long", "7");
    host->startRoutine(QuestionAnswerAudio::playQuestion());
    run->advance(0.2);
    QuestionAnswerAudio::queQuestion("mathAddGame", "7", "5");
    const double t0 = run->time();
    host->startRoutine(QuestionAnswerAudio::playQuestion());
    auto changes = playFor(2.5);
    ASSERT_EQ(changes.size(), 4u);
    const Parts want{"audio/numbers/7", "audio/questions/plus", "audio/numbers/5", "audio/questions/equals"};
    // The times matter as much as the order. Parts are read live, so an old routine left running
    // would wake 0.3 s into the new question and play the new part 2, "plus": the right clip, but
    // 0.2 s early.
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(changes[i].second, want[i]) << i;
        EXPECT_NEAR(changes[i].first - t0, 0.5 * static_cast<double>(i), 1e-6) << i;
    }
}

TEST_F(SpokenQuestionTest, PraiseAndEncouragementAreNumberedOneToSeven) {
    std::set<std::string> praise, encouragement;
    // If the seven numbers are equally likely, the chance that 300 picks miss one of them is far
    // below one in a billion, so the sets can be compared whole without a fixed seed.
    for (int i = 0; i < 300; ++i) {
        QuestionAnswerAudio::playPositiveAudio();
        praise.insert(pathOf(source->clip()));
        EXPECT_EQ(QuestionAnswerAudio::positive, source->clip());
        QuestionAnswerAudio::playNegativeAudio();
        encouragement.insert(pathOf(source->clip()));
    }
    std::set<std::string> wantPraise, wantEncouragement;
    for (int n = 1; n <= 7; ++n) {
        wantPraise.insert("audio/positive/positive-" + std::to_string(n));
        wantEncouragement.insert("audio/negative/negative-" + std::to_string(n));
    }
    // Equality works both ways: no number outside 1 to 7 was picked, and each one inside was
    // reached.
    EXPECT_EQ(praise, wantPraise);
    EXPECT_EQ(encouragement, wantEncouragement);
}

TEST_F(SpokenQuestionTest, LettersAndWordsByTypeString) {
    QuestionAnswerAudio::playSpellingLetters("A", "letters");
    EXPECT_EQ(pathOf(source->clip()), "audio/letters/A");
    QuestionAnswerAudio::playSpellingLetters("dog", "word");
    EXPECT_EQ(pathOf(source->clip()), "audio/spelling/dog");
    EXPECT_EQ(pathOf(QuestionAnswerAudio::countingNumber), "audio/spelling/dog");
    // Only the exact strings "letters" and "word" are known. Any of these others must leave both
    // the source and countingNumber on the last clip, without emptying them.
    for (const char* type : {"Letters", "words", ""}) {
        QuestionAnswerAudio::playSpellingLetters("A", type);
        EXPECT_EQ(pathOf(source->clip()), "audio/spelling/dog") << type;
        EXPECT_EQ(pathOf(QuestionAnswerAudio::countingNumber), "audio/spelling/dog") << type;
    }
}

TEST_F(SpokenQuestionTest, CallsAfterTheSceneClosedDoNothingAndLog) {
    run->engine().destroy(voice);
    // The frame lets the destruction take effect, after which the static audioPlayer reads as
    // empty. `voice` and `source` must not be used from here on.
    run->frames(1);
    EXPECT_FALSE(QuestionAnswerAudio::audioPlayer);
    run->logs().clear();
    QuestionAnswerAudio::playPositiveAudio();
    QuestionAnswerAudio::queQuestion("mathAddGame", "7", "5");
    // A routine needs a living component to run on, and the speaking object is gone, so another
    // object hosts it. Queuing still works without a source: the log line names audio/numbers/7,
    // which is part 1 of the question just queued.
    auto host = run->engine().createObject("Host")->addComponent<apptest::fakes::MathAddGame>();
    host->startRoutine(QuestionAnswerAudio::playQuestion());
    run->advance(1.0);
    EXPECT_GE(
        run->logs().count("QuestionAnswerAudio: no audio source in this scene; audio/numbers/7 not played"),
        1);
    EXPECT_TRUE(run->logs().contains("QuestionAnswerAudio: no audio source in this scene; "));
}

TEST(QuestionTextTest, ShowsTheQuestionAndLogsTheComponent) {
    tw::HeadlessRunner run;
    auto* obj = run.engine().createObject("QuestionText");
    auto* text = obj->addComponent<tw::UIText>();
    text->setText("left over");
    obj->addComponent<tapwise::QuestionManager>();
    // No frame has run yet, so the text is cleared while the component is being added, not at its
    // first update. The UIText has to be on the object before that.
    EXPECT_EQ(text->text, "") << "emptied when the object is created";
    tapwise::QuestionManager::setQuestionText("Addition");
    EXPECT_EQ(text->text, "Addition");
    EXPECT_TRUE(run.logs().contains("QuestionText (UIText)"));

    // `text` dies with the object, so the last call can be checked only through the log.
    run.engine().destroy(obj);
    run.frames(1);
    tapwise::QuestionManager::setQuestionText("Subtraction");
    EXPECT_TRUE(
        run.logs().contains("QuestionManager: no question text in this scene; \"Subtraction\" not shown"));
}

TEST_F(SpokenQuestionTest, SimplerServiceHasItsOwnSevenKeys) {
    auto* obj = run->engine().createObject("SimpleAudio");
    auto* src = obj->addComponent<tw::AudioSource>();
    obj->addComponent<AudioQuestions>();
    run->frames(1);  // it takes its source when it starts
    AudioQuestions::queQuestion("biggerSmaller");
    EXPECT_EQ(pathOf(AudioQuestions::questionPart3), "audio/questions/bigger");
    // A two-part question after a three-part one, so part 3 has to be emptied.
    AudioQuestions::queQuestion("colors", "red");
    EXPECT_EQ(pathOf(AudioQuestions::questionPart1), "audio/questions/which-color-is");
    EXPECT_EQ(pathOf(AudioQuestions::questionPart2), "audio/colors/red");
    EXPECT_FALSE(AudioQuestions::questionPart3);
    // The capital C makes the key unknown. There is no clip for "blue", so a key accepted by
    // mistake would leave part 2 empty instead of "red".
    AudioQuestions::queQuestion("Colors", "blue");
    EXPECT_EQ(pathOf(AudioQuestions::questionPart2), "audio/colors/red") << "unknown key: unchanged";

    auto* host = obj->getComponent<AudioQuestions>();
    host->startRoutine(AudioQuestions::playQuestion());
    EXPECT_EQ(pathOf(src->clip()), "audio/questions/which-color-is");
    run->advance(0.2);
    EXPECT_EQ(pathOf(src->clip()), "audio/colors/red");

    // partsFor gives only the paths and loads nothing, so shapes/circle and alphabet/b need no
    // files in SetUp. Note that "letters" points to audio/alphabet here, while playSpellingLetters
    // reads from audio/letters.
    auto parts = AudioQuestions::partsFor("shapes", "circle");
    ASSERT_TRUE(parts);
    EXPECT_EQ((*parts)[1], "audio/shapes/circle");
    EXPECT_EQ(AudioQuestions::partsFor("letters", "b")->at(1), "audio/alphabet/b");
    EXPECT_EQ(AudioQuestions::partsFor("numbers", "4")->at(0), "audio/questions/which-number-is");
    EXPECT_EQ(AudioQuestions::partsFor("different", "")->at(0), "audio/questions/which-one-is-different");
    EXPECT_EQ(AudioQuestions::partsFor("smallerBigger", "")->at(2), "audio/questions/smaller");
    // These static parts are separate from those of QuestionAnswerAudio and clearQueue does not
    // touch them, so the test empties them itself.
    AudioQuestions::questionPart1 = AudioQuestions::questionPart2 = AudioQuestions::questionPart3 = nullptr;
}

}  // namespace
