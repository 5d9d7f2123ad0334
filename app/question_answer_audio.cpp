/*
 * Turns a question key and up to two texts into clip paths, loads them into class-wide slots and
 * plays them one after another on one audio source. Queuing and playing are separate steps: the
 * first only fills slots, the second walks them when its routine runs. Praise and encouragement
 * share that source, so they first raise a run counter that makes a question still in progress
 * give up. Letters, numbers and words go straight to the source and leave the counter alone.
 */
#include "app/question_answer_audio.hpp"

#include <cctype>

#include "app/clip_chain.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"

namespace tapwise {

tw::Handle<tw::AudioSource> QuestionAnswerAudio::audioPlayer;
tw::ClipPtr QuestionAnswerAudio::questionPart1;
tw::ClipPtr QuestionAnswerAudio::questionPart2;
tw::ClipPtr QuestionAnswerAudio::questionPart3;
tw::ClipPtr QuestionAnswerAudio::questionPart4;
tw::ClipPtr QuestionAnswerAudio::questionPart5;
tw::ClipPtr QuestionAnswerAudio::positive;
tw::ClipPtr QuestionAnswerAudio::negative;
tw::ClipPtr QuestionAnswerAudio::countingNumber;
tw::ClipPtr QuestionAnswerAudio::contractionStringWord;
tw::Event<QuestionAnswerAudio::Spoken, const std::string&> QuestionAnswerAudio::OnSpoken;
// A routine remembers the value it was made with and gives up once the two differ. Made as run 4,
// it ends after a praise has moved the counter to 5.
unsigned long long QuestionAnswerAudio::questionRun = 0;

namespace {

// An empty path yields an empty slot without asking the loader. Only the whole path is tested: an
// empty text after a folder, as in "audio/numbers/", still goes to the loader.
tw::ClipPtr load(const std::string& path) {
    if (path.empty()) return nullptr;
    return tw::AudioClip::load(path);
}

std::string lowerCase(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII text.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// Returns a reference to the slot itself, so the player sees what it holds at that moment. An
// index outside 1 to 4 gives part 5.
const tw::ClipPtr& part(int i) {
    switch (i) {
        case 1:
            return QuestionAnswerAudio::questionPart1;
        case 2:
            return QuestionAnswerAudio::questionPart2;
        case 3:
            return QuestionAnswerAudio::questionPart3;
        case 4:
            return QuestionAnswerAudio::questionPart4;
        default:
            return QuestionAnswerAudio::questionPart5;
    }
}

}  // namespace

void QuestionAnswerAudio::awake() {
    // Assigned even when no source is found, so the newest object replaces the previous source in
    // either case.
    audioPlayer = gameObject().getComponent<tw::AudioSource>();
    if (!audioPlayer) tw::log("QuestionAnswerAudio: no audio source on " + gameObject().name);
}

// Keys match exactly, including case. For example, "multiply" with "3" and "4" gives
// audio/numbers/3, audio/questions/times, audio/numbers/4 and audio/questions/equals.
std::optional<std::array<std::string, 4>> QuestionAnswerAudio::partsFor(std::string_view key,
                                                                        const std::string& a,
                                                                        const std::string& b) {
    using Parts = std::array<std::string, 4>;
    const std::string q = "audio/questions/";
    const std::string n = "audio/numbers/";
    if (key == "mathAddGame") return Parts{n + a, q + "plus", n + b, q + "equals"};
    if (key == "mathMinusGame") return Parts{n + a, q + "minus", n + b, q + "equals"};
    if (key == "multiply") return Parts{n + a, q + "times", n + b, q + "equals"};
    if (key == "mathAddMissingGame") return Parts{q + "what-is-the-missing-number", "", "", ""};
    if (key == "digitalValues") return Parts{q + "what-is-the-value-of", n + a, q + "digit", ""};
    if (key == "evenNumberGame") return Parts{q + "pop-bubble-even-number", "", "", ""};
    if (key == "oddNumberGame") return Parts{q + "pop-bubble-odd-number", "", "", ""};
    if (key == "positiveNumberGame") return Parts{q + "pop-bubble-positive-number", "", "", ""};
    if (key == "negativeNumberGame") return Parts{q + "pop-bubble-negative-number", "", "", ""};
    if (key == "greaterNumberGame") return Parts{q + "pop-bubbles-greater-than", n + a, "", ""};
    if (key == "lessNumberGame") return Parts{q + "pop-bubbles-less-than", n + a, "", ""};
    if (key == "coinRecognition") return Parts{q + "which-coin-is-this", "", "", ""};
    if (key == "noteRecognition") return Parts{q + "which-note-is-this", "", "", ""};
    if (key == "coinCouting") return Parts{q + "how-much-money-is-there", "", "", ""};
    if (key == "whatTimeGame") return Parts{q + "what-time-is-it", "", "", ""};
    if (key == "WhatTimeHalfHour") return Parts{q + "which-clock-half-past", n + a, "", ""};
    if (key == "WhatTimeReads") return Parts{q + "which-clock-reads", n + a, q + "oclock", ""};
    if (key == "setHourGame") return Parts{q + "set-hourhand-to", n + a, q + "oclock", ""};
    if (key == "setMinuteGame") {
        // With b "0" the minutes are one number clip and "oclock" moves up to part 3, since an
        // empty part in between would end the question early.
        if (b == "0") return Parts{q + "set-minutehand-to", n + a, q + "oclock", ""};
        return Parts{q + "set-minutehand-to", n + a, n + b, q + "oclock"};
    }
    if (key == "grammarGame") return Parts{q + "choose-the-" + a + "-in-the-sentence", "", "", ""};
    if (key == "punctuation") return Parts{q + "drag-punctuation-complete-sentence", "", "", ""};
    // The text is lowered to fit the file names: "Past" gives "choose-past-tense".
    if (key == "tensesSentence") return Parts{q + "choose-" + lowerCase(a) + "-tense", "", "", ""};
    if (key == "tensesWord") return Parts{q + "is-the-sentence-in-past-present-future-tense", "", "", ""};
    if (key == "spelling") return Parts{q + "spell-the-word", "audio/spelling/" + a, "", ""};
    if (key == "synoAntonyms") return Parts{q + "find-the-" + a + "-of", "audio/" + a + "/" + b, "", ""};
    if (key == "alphabetOrder") return Parts{q + "arrange-alphabetical", "", "", ""};
    return std::nullopt;
}

void QuestionAnswerAudio::queQuestion(const std::string& questionType, const std::string& objectType,
                                      const std::string& objectType2) {
    auto parts = partsFor(questionType, objectType, objectType2);
    // Leaves before any slot is touched, so the earlier question stays queued whole.
    if (!parts) return;
    // All four slots are overwritten, empty ones included, so a short question cannot run on into
    // the parts of a longer one before it. Part 5 is left alone.
    questionPart1 = load((*parts)[0]);
    questionPart2 = load((*parts)[1]);
    questionPart3 = load((*parts)[2]);
    questionPart4 = load((*parts)[3]);
}

void QuestionAnswerAudio::putAndPlay(const tw::ClipPtr& clip) {
    auto* src = audioPlayer.get();
    if (!src) {
        tw::log("QuestionAnswerAudio: no audio source in this scene; " +
                (clip ? clip->path : std::string("an empty clip")) + " not played");
        return;
    }
    src->setClip(clip);
    src->play();
}

tw::Routine QuestionAnswerAudio::playQuestion() {
    // Counted when the routine is made, not when it starts, so even one that is never started ends
    // the question before it.
    const unsigned long long run = ++questionRun;
    return playClipChain([](int i) { return part(i); }, 5,
                         [](const tw::ClipPtr& c) {
                             putAndPlay(c);
                             // The clip may be empty here, hence the check; the event is raised
                             // even when there was no source to play on.
                             OnSpoken.raise(Spoken::QuestionPart, c ? c->path : std::string());
                         },
                         [run] { return run != questionRun; });
}

void QuestionAnswerAudio::stopQuestion() {
    ++questionRun;
}

void QuestionAnswerAudio::playPositiveAudio() {
    // Comes before the new clip, as the question's next part would otherwise replace it on the
    // shared source.
    stopQuestion();
    // The upper bound is exclusive: 1 to 7.
    int n = tw::Random::range(1, 8);
    positive = load("audio/positive/positive-" + tw::toText(n));
    putAndPlay(positive);
    OnSpoken.raise(Spoken::Praise, positive ? positive->path : std::string());
}

void QuestionAnswerAudio::playNegativeAudio() {
    stopQuestion();
    int n = tw::Random::range(1, 8);
    negative = load("audio/negative/negative-" + tw::toText(n));
    putAndPlay(negative);
    OnSpoken.raise(Spoken::Encouragement, negative ? negative->path : std::string());
}

void QuestionAnswerAudio::playSpellingLetters(const std::string& LetterString,
                                              const std::string& typeString) {
    if (typeString == "letters")
        countingNumber = load("audio/letters/" + LetterString);
    else if (typeString == "word")
        countingNumber = load("audio/spelling/" + LetterString);
    else
        return;
    putAndPlay(countingNumber);
}

void QuestionAnswerAudio::playCountNumber(const std::string& numberString) {
    countingNumber = load("audio/numbers/" + numberString);
    putAndPlay(countingNumber);
}

void QuestionAnswerAudio::playCounLetters(const std::string& LetterString) {
    countingNumber = load("audio/letters/" + LetterString);
    putAndPlay(countingNumber);
}

// Fills the same slots as queQuestion but skips the key table: "3", "plus", "4" queues what
// "mathAddGame" does with "3" and "4". Nothing sounds until playQuestion's routine runs.
void QuestionAnswerAudio::queAddSubtractQuestion(const std::string& que1, const std::string& que2,
                                                 const std::string& que3) {
    questionPart1 = load("audio/numbers/" + que1);
    questionPart2 = load("audio/questions/" + que2);
    questionPart3 = load("audio/numbers/" + que3);
    questionPart4 = load("audio/questions/equals");
}

void QuestionAnswerAudio::contractionWords(const std::string& wordString) {
    tw::log(wordString);
    contractionStringWord = load("audio/contractions/" + wordString);
    putAndPlay(contractionStringWord);
}

}  // namespace tapwise
