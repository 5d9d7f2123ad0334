#pragma once
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/game_catalogue.hpp"
#include "app/quiz_game.hpp"
#include "engine/core/object.hpp"

namespace tapwise {

/**
 * The games an object carried when they were looked for, by catalogue name:
 * the question loop and the tap handler look for theirs on "GameManager" at
 * start and reach them through this (a game that went since reads as missing).
 */
class FoundGames {
  public:
    /** Looks on `holder` for the game of every catalogue row `wanted` accepts (again: replaces all). */
    void find(const tw::GameObject& holder, const std::function<bool(const GameRow&)>& wanted) {
        games_.clear();
        for (const GameRow& row : GameCatalogue::app().games())
            if (wanted(row)) games_.push_back({row.name, findGame(holder, row.name)});
    }

    /** The found game named `name`; nullptr when it was not looked for, not there or gone. */
    [[nodiscard]] QuizGame* byName(std::string_view name) const {
        for (const auto& [n, game] : games_)
            if (n == name) return game.get();
        return nullptr;
    }

  private:
    std::vector<std::pair<std::string_view, tw::Handle<QuizGame>>> games_;
};

/**
 * The one tap-key router of the games' menu and pop-up buttons (a level-up
 * menu, a score pop-up): the games of one catalogue category that are of the
 * family type G, found on "GameManager" when the button starts, and the one
 * a tap key names.
 */
template <class G>
class KeyedGames {
  public:
    /** What a key reaches: `known` when it is a tap key of this category, and its game (nullptr when
     * missing). */
    struct Route {
        bool known = false;
        G* game = nullptr;
        std::string_view name;
    };

    /** Finds the category's games on `holder` (again: replaces what was found). */
    void find(const tw::GameObject& holder, int category) {
        games_.clear();
        for (const GameRow* row : GameCatalogue::app().gamesOf(category))
            games_.push_back({row, dynamic_cast<G*>(findGame(holder, row->name))});
    }

    [[nodiscard]] Route route(std::string_view key) const {
        for (const auto& [row, game] : games_)
            if (!key.empty() && row->tapKey == key) return {true, game.get(), row->name};
        return {};
    }

    /** The found game named `name`; nullptr when missing. */
    [[nodiscard]] G* byName(std::string_view name) const {
        for (const auto& [row, game] : games_)
            if (row->name == name) return game.get();
        return nullptr;
    }

    /** Whether every game of the category was found. */
    [[nodiscard]] bool all() const {
        if (games_.empty()) return false;
        for (const auto& entry : games_)
            if (!entry.second) return false;
        return true;
    }

  private:
    std::vector<std::pair<const GameRow*, tw::Handle<G>>> games_;
};

}  // namespace tapwise
