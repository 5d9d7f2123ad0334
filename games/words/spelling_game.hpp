#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/question_game.hpp"
#include "engine/render/sprite.hpp"

namespace tapwise {

/**
 * Category 8: spell a pictured word by dragging its letters into place.
 *
 * One question shows a picture in a frame and under it one slot per letter,
 * each with its letter drawn faintly; the letters lie scattered as tiles on
 * the left. A tile released within 1.0 of a slot (x-y distance, slots tested
 * left to right) is judged by the first such slot: its own letter in an open
 * slot snaps in with a pop, the right sound, a "blast" and "Yes"; any other
 * slot sends it back to its start place with a silent "No". Farther from
 * every slot it stays where it was let go. Once every letter is placed the
 * word is spelled out, one tile hop and letter clip a second from 3 s on,
 * the word 1.5 s after the last letter, and 4 s later the question ends.
 *
 * Lives on "GameManager". The replay button of a question carries a second
 * instance with audiotype "replay", whose press speaks the question again;
 * that instance does nothing else. The question's objects all hang under
 * "groupObject". The word of a question is the name of its picture sprite:
 * pictures whose name is not 1 to 7 letters a to z are skipped with a log
 * line, and with none left the game builds nothing.
 */
class SpellingGame : public QuestionGame {
  public:
    using QuizGame::spinCorrect;
    using QuizGame::wrongAnswer;

    SpellingGame() : QuestionGame("SpellingGame") {}

    /** The longest word the position tables hold. */
    static constexpr int kMaxLetters = 7;
    /** A drop closer than this to a slot (x-y, z ignored) is judged by it. */
    static constexpr float kDropDistance = 1.0f;
    /** The built-in word list; only its length is written to the log. */
    static const std::array<std::string_view, 57> kSpellingWords;

    /** x of slot i. */
    static constexpr std::array<float, kMaxLetters> xPos{3.f, 4.3f, 5.6f, 6.9f, 8.2f, 9.5f, 10.8f};
    /** x of the start place of tile i. */
    static constexpr std::array<float, kMaxLetters> xPosRan{3.9f, 5.46f, 3.74f, 5.26f, 2.2f, 1.84f, 3.48f};
    /** y of the start place of tile i, before 0.5 is added. */
    static constexpr std::array<float, kMaxLetters> yPosRan{2.94f, 3.76f, 4.34f, 5.62f, 4.5f, 5.9f, 6.0f};
    /** The height of the slots. */
    static constexpr float kSlotY = 2.2f;

    // ---- scene
    /** The pictures; each sprite's name is its word. */
    std::vector<tw::SpritePtr> spriteList;
    /** [0] the picture frame, [1] the slot background, [2] the replay icon. */
    std::vector<tw::SpritePtr> imageList;
    /** The faint slot letters "a" to "z", in alphabet order. */
    std::vector<tw::SpritePtr> lettersList;
    /** The tile letters "a" to "z", in alphabet order. */
    std::vector<tw::SpritePtr> lettersDragList;
    /** "replay" on the instance the replay button carries; empty on the game itself. */
    std::string audiotype;

    // ---- the question
    /** Index in spriteList of the current picture. */
    int totalWord = 0;
    /** The current word (the picture's name). */
    std::string word;
    tw::Handle<tw::GameObject> wordPic, frame, groupObject, replyBtn;
    /** Per slot i: the faint letter, the slot background; per letter i: its tile. */
    std::vector<tw::Handle<tw::GameObject>> letterObject, letterBg, toDragLetters;
    /** Letters of the word. */
    int totalLetterLenght = 0;
    /** Tiles placed so far. */
    int correctLetter = 0;
    /** Per slot, the index of the tile placed in it (-1 while open). */
    std::vector<int> referenceNum;

    /** The game: finds the loop and the mascot (which then shows "Idle") and checks the pictures. */
    void start() override;
    /** Starts one question. */
    void SetupQuestion() override;
    /** The replay button's instance: speaks the queued question again. */
    void onPointerDown() override;
    /** Only the replay button's instance acts on a press. */
    [[nodiscard]] bool reactsToPointer() const override { return audiotype == "replay"; }

    /**
     * Judges the drop of tile `letterNumber` (its drag handle calls this on
     * release); a placed tile is a right answer, one sent home a wrong one
     * (OnAnswerJudged), one left where it was none.
     */
    void checkPosition(int letterNumber);
    /** "a" to "z" give 0 to 25, anything else 0. */
    [[nodiscard]] static int letterReturn(std::string_view letter);
    /** Whether a picture name can be played: 1 to 7 letters, each a to z. */
    [[nodiscard]] static bool playableWord(std::string_view name);
    /** 4 s, then "QUESTIONOVER", the question's objects go, and the next question. */
    tw::Routine delayedDestroyObjects();
    /**
     * Bound to nothing in the app: stops the question's pending steps, logs
     * "Destroy fired", removes the question's objects and asks for the next
     * question at once, without "QUESTIONOVER".
     */
    void destroyObjects();

    /** Whether every letter is placed (the word is being spelled out or the question is ending). */
    [[nodiscard]] bool complete() const {
        return totalLetterLenght > 0 && correctLetter == totalLetterLenght;
    }
    /** The start place of tile i. */
    [[nodiscard]] static tw::Vec3 startPlace(int i);

  private:
    /** The indices of spriteList that can be played (logs each one skipped, once). */
    std::vector<int> playablePictures();
    tw::Routine startCounting(tw::Handle<tw::GameObject> tile, int num);
    void wordComplete();
    void clearQuestion();
    tw::GameObject* makeSprite(std::string name, const tw::SpritePtr& sprite, tw::Vec3 position, int order,
                               bool withCollider);
};

}  // namespace tapwise
