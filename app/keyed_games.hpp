#pragma once
#include <string_view>
#include <utility>
#include <vector>

#include "app/game_catalogue.hpp"
#include "app/quiz_game.hpp"
#include "engine/core/object.hpp"

namespace tapwise {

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
