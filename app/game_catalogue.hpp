#pragma once
#include <string_view>
#include <vector>

namespace tw {
class GameObject;
}

namespace tapwise {

class QuizGame;

/** What a game operation gets from a tap: nothing, the item's index (numberBtn) or the object's answerNumber.
 */
enum class TapArg { None, NumberBtn, AnswerNumber };

/** The collider of a game's answer objects; Dragged games have no tap key. */
enum class AnswerShape { Box, Circle, Dragged };

/**
 * One game of the app: the class (as the game names itself), where the loop
 * draws it, and how the tap handler routes taps on its answer objects.
 */
struct GameRow {
    /** The game's class name, e.g. "MultiplyGame"; every game passes it to QuizGame. */
    std::string_view name;
    /** 1..12. */
    int category = 0;
    /**
     * The category's draw: a drawn value up to this bound (and above the
     * previous row's) picks this game. Rows of one category ascend.
     */
    int drawUpTo = 0;
    /** NewTouch::currentGame of its answer objects; empty for games answered by dragging. */
    std::string_view tapKey;
    TapArg spinArg = TapArg::None;
    TapArg wrongArg = TapArg::None;
    AnswerShape shape = AnswerShape::Box;
    /** A wrong tap moves the answer object down and out of the way. */
    bool sinksOnWrong = false;
    /** A right tap plays a "blastfast" burst at the tap point. */
    bool burstOnRight = false;
};

/** One category of the loop's table. */
struct CategoryRow {
    int number = 0;
    /** The "gameboard" is shown behind this category's questions. */
    bool board = false;
    /** The category's draw runs from here to its last game's drawUpTo (no draw when equal). */
    int drawFrom = 0;
};

/**
 * The one list of the app's games and categories. The loop draws from it,
 * the tap handler and the menu buttons route by it, and the simulator's
 * players read it. Adding a game is a class, a row here and a line in its
 * scene. Tests may add rows of their own for as long as a ScopedGameRow lives.
 */
class GameCatalogue {
  public:
    /** The app's catalogue. */
    [[nodiscard]] static GameCatalogue& app();

    [[nodiscard]] const std::vector<GameRow>& games() const { return games_; }
    [[nodiscard]] const GameRow* byName(std::string_view name) const;
    [[nodiscard]] const GameRow* byTapKey(std::string_view key) const;
    /** The rows of one category in draw order; empty for an unknown category or play-all. */
    [[nodiscard]] std::vector<const GameRow*> gamesOf(int category) const;
    [[nodiscard]] const CategoryRow* category(int number) const;

    /**
     * Draws one game of a category from the shared generator (nothing is
     * drawn for a category with a single game); nullptr for an unknown
     * category or one without games.
     */
    [[nodiscard]] const GameRow* draw(int category) const;

    /** The categories with games of their own, 1..12. */
    static constexpr int kFirstCategory = 1, kLastCategory = 12;

    void add(const GameRow& row);
    void remove(std::string_view name);

  private:
    GameCatalogue(std::vector<CategoryRow> categories, std::vector<GameRow> games);
    std::vector<CategoryRow> categories_;
    std::vector<GameRow> games_;
};

/** Adds a row to the app's catalogue while it lives (tests). */
class ScopedGameRow {
  public:
    explicit ScopedGameRow(const GameRow& row) : name_(row.name) { GameCatalogue::app().add(row); }
    ~ScopedGameRow() { GameCatalogue::app().remove(name_); }
    ScopedGameRow(const ScopedGameRow&) = delete;
    ScopedGameRow& operator=(const ScopedGameRow&) = delete;

  private:
    std::string_view name_;
};

/** The game component on `holder` that names itself `name`; nullptr when there is none. */
[[nodiscard]] QuizGame* findGame(const tw::GameObject& holder, std::string_view name);
/** The game on `holder` whose catalogue row has the tap key `key`; nullptr when none. */
[[nodiscard]] QuizGame* findGameByTapKey(const tw::GameObject& holder, std::string_view key);

}  // namespace tapwise
