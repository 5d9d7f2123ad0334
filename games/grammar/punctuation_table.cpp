/*
 * Holds the punctuation game's sentences as ready-split tokens. The literals are cut at their
 * blanks once, on the first call of punctuationSentences, and later calls hand back the same table
 * by const reference.
 */
#include "games/grammar/punctuation_table.hpp"

#include <sstream>

namespace tapwise {

namespace {

/** A row written with single blanks between its tokens. */
SentenceRow tokens(const char* words) {
    SentenceRow out;
    std::istringstream in(words);
    // The stream splits on whitespace alone, so a mark becomes its own token just when blanks set
    // it apart: "away ," gives two tokens, "away," would give one.
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

const SentenceTable& punctuationSentences() {
    static const SentenceTable rows{
        tokens("The dog ran away , and the cat ran after him ."),
        tokens("She talked with her new friends : Nora and Kim ."),
        tokens("It was a good movie , but the ending was sad ."),
        tokens("Who let the cat out of the cage ?"),
        tokens("We have a pet cat , fish , and bird ."),
        tokens("The keyboard , monitor , and adaptor are brand new ."),
        tokens("I own a tablet , phone and MP3 player ."),
        tokens("Tom is kind , funny , and smart ."),
        tokens("Italians love pizza ; Americans love burgers ."),
        tokens("Ella went to a concert ; her mom went to a restaurant ."),
        tokens("Again , you forgot to put the garbage out ."),
        tokens("Max just ate apples , pears and grapes ."),
        tokens("Have you read the books on History , Math , and Science ?"),
        tokens("After mom got home , she made dinner ."),
    };
    return rows;
}

}  // namespace tapwise
