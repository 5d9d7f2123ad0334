#pragma once
#include <array>
#include <string_view>
#include <vector>

namespace tapwise::tenses {

/**
 * One sentence of the verb-tense games: pieces joined without separators
 * (each carries its own spaces), the index of the one verb piece, the tense
 * word, and, for the verb-form game, the four choices of slots 0 to 3.
 */
struct Row {
    std::vector<std::string_view> pieces;
    int verb = 0;
    std::string_view tense;
    std::array<std::string_view, 4> choices{};

    [[nodiscard]] std::string_view verbPiece() const {
        return verb >= 0 && static_cast<size_t>(verb) < pieces.size() ? pieces[static_cast<size_t>(verb)]
                                                                      : std::string_view{};
    }
};

/** The verb-form game's 28 rows (TensesSentence): tense words "Present", "Past", "Future". */
[[nodiscard]] const std::vector<Row>& verbFormRows();
/**
 * The tense game's 29 rows (TensesWord): rows 0 and 2 to 27 as in the
 * verb-form table, row 1 a sentence of its own and row 28 the verb-form
 * table's row 1; tense words in lower case, no choices.
 */
[[nodiscard]] const std::vector<Row>& tenseWordRows();

}  // namespace tapwise::tenses
