#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/messages/event.hpp"

namespace tapwise {

/**
 * Spoken questions, praise and encouragement, letters and words, all on the
 * one audio source of its scene object (so they cut each other off). The
 * operations are class-wide: a game queues a question with queQuestion and
 * starts the routine of playQuestion() on one of its own components.
 *
 * The source is taken when the object is created and read through a handle:
 * once the game scene has closed, a call plays nothing and logs.
 *
 * A praise or an encouragement answers the question being spoken: it stops
 * the question's remaining clips, so the child hears it whole instead of it
 * being cut off by the next part. A question started with playQuestion()
 * also stops any earlier one still running, so each question speaks in full
 * from its first part.
 */
class QuestionAnswerAudio : public tw::Component {
  public:
    /** The audio source of the most recently created QuestionAnswerAudio's object. */
    static tw::Handle<tw::AudioSource> audioPlayer;
    /** The queued question: five slots, each a clip or empty; kept until the next queQuestion with a known
     * key. */
    static tw::ClipPtr questionPart1, questionPart2, questionPart3, questionPart4, questionPart5;
    /** The clips of the last praise, encouragement, letter/word and contraction calls. */
    static tw::ClipPtr positive, negative, countingNumber, contractionStringWord;

    /** What the voice says: a part of the spoken question, a praise or an encouragement. */
    enum class Spoken { QuestionPart, Praise, Encouragement };
    /**
     * Diagnostics (the simulator's watch, tests): raised as a question part,
     * a praise or an encouragement starts on the voice, with the clip's path
     * (empty for an empty slot). Nothing in the app subscribes.
     */
    static tw::Event<Spoken, const std::string&> OnSpoken;

    /** Takes its object's audio source. */
    void awake() override;

    /**
     * Fills parts 1 to 4 from a spoken-question key and up to two texts (a, b);
     * a key not in the table changes nothing. Arguments the key does not use are ignored.
     */
    static void queQuestion(const std::string& questionType, const std::string& objectType = {},
                            const std::string& objectType2 = {});
    /**
     * The routine that plays the queued parts back to back: each part starts
     * when the previous clip's length has passed; it ends at the first empty
     * part. Parts are read live at every step. Lazy until started on a component.
     * Making it stops the routines made before (they play nothing more).
     */
    static tw::Routine playQuestion();
    /** Ends every running playQuestion() routine at its current wait: nothing more of it is played. */
    static void stopQuestion();
    /** One of seven praise clips, drawn anew at every call; stops the question's remaining clips first. */
    static void playPositiveAudio();
    /** One of seven encouragement clips, drawn anew at every call; stops the question's remaining clips
     * first.
     */
    static void playNegativeAudio();
    /** typeString "letters": a letter clip; "word": a spelling word clip; anything else: nothing. */
    static void playSpellingLetters(const std::string& LetterString, const std::string& typeString);
    /** Plays "audio/numbers/" + numberString at once (nothing in the app calls it). */
    static void playCountNumber(const std::string& numberString);
    /** Plays "audio/letters/" + LetterString at once (nothing in the app calls it). */
    static void playCounLetters(const std::string& LetterString);
    /** Queues number, operation, number, "equals"; part 5 keeps its clip (nothing in the app calls it). */
    static void queAddSubtractQuestion(const std::string& que1, const std::string& que2,
                                       const std::string& que3);
    /** Logs the word, then plays "audio/contractions/" + wordString (nothing in the app calls it). */
    static void contractionWords(const std::string& wordString);

    /**
     * The clip paths a key queues into parts 1 to 4 (an empty text: the part is
     * emptied), or nullopt for a key not in the table.
     */
    [[nodiscard]] static std::optional<std::array<std::string, 4>> partsFor(std::string_view questionType,
                                                                            const std::string& a,
                                                                            const std::string& b);

  private:
    static void putAndPlay(const tw::ClipPtr& clip);
    /** Counts playQuestion() routines and stops; a routine plays on while it is the latest count. */
    static unsigned long long questionRun;
};

}  // namespace tapwise
