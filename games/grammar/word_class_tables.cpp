/*
 * Holds the sentences and accepted words of the three word-class games as constant tables. Each
 * function builds its table on the first call, as a function-local static, and returns the same
 * object by const reference from then on. The WordClassVariant rows store these functions as
 * pointers, so all sentence functions must keep one signature and all answer functions another.
 * Sentences and answers are linked by nothing but equal text: changing a token in a row calls for
 * the same change in its answer list.
 */
#include "games/grammar/word_class_tables.hpp"

namespace tapwise {

const SentenceTable& nounSentences() {
    // Punctuation takes tokens of its own here, so the zoo row ends in five tokens: "horses", ",",
    // "and", "monkeys", ".". A mark glued to a noun would stop it equalling its plain entry in
    // nounAnswers().
    static const SentenceTable rows{
        {"There", "is", "a", "glass", "of", "soda", "on", "the", "table", "."},
        {"There", "are", "books", "and", "magazines", "on", "the", "shelf", "."},
        {"My", "bag", "is", "full", "of", "books", "and", "pens", "."},
        {"We", "are", "playing", "with", "stones", "and", "sticks", "."},
        {"The", "boy", "fed", "the", "birds", "with", "bread", "."},
        {"Mother", "is", "cooking", "with", "carrots", "and", "cabbage", "."},
        {"That", "restaurant", "serves", "the", "best", "burgers", "and", "fries", "."},
        {"I", "am", "reading", "a", "book", "called", "Pebble Island", "."},
        {"The", "zoo", "is", "filled", "with", "animals", "like", "horses", ",", "and", "monkeys", "."},
        {"The", "student", "is", "on", "her", "desk", "with", "a", "pen", "and", "paper", "."},
    };
    return rows;
}

const std::vector<std::string>& nounAnswers() {
    // Entries stand for whole tokens, so singular and plural need one each ("book" and "books",
    // "pen" and "pens"), and "Pebble Island" keeps its inner space.
    static const std::vector<std::string> list{
        "soda",   "glass",         "dog",    "Chihuahua", "bag",     "books",      "pens",       "stones",
        "sticks", "ice cream",     "Mother", "carrots",   "cabbage", "restaurant", "burgers",    "fries",
        "book",   "Pebble Island", "zoo",    "animals",   "horses",  "elephants",  "monkeys",    "student",
        "desk",   "pen",           "paper",  "plate",     "rice",    "fish",       "vegetables", "magazines",
        "shelf",  "boy",           "birds",  "bread",     "table",
    };
    return list;
}

const SentenceTable& verbSentences() {
    // "can walk" is a single token with a space inside, so it is one word object and one answer;
    // splitting it would leave no token equal to its entry.
    static const SentenceTable rows{
        {"She", "took", "some", "photos", "of", "the", "birds."},
        {"That", "lady", "threw", "the", "candy", "wrapper", "on", "the", "road."},
        {"Mia", "heard", "the", "news", "and", "then", "shared", "it", "with", "Leo."},
        {"Sam", "found", "a", "shiny", "coin", "under", "the", "bench."},
        {"We", "can walk", "near", "the", "shore."},
        {"Empty", "the", "contents", "of", "your", "pockets."},
        {"We", "enjoyed", "our", "trip", "to", "the", "park."},
        {"Ava", "wrote", "a", "letter", "to", "her", "friend", "in", "Canada."},
        {"Let's", "eat", "at", "the", "park", "and", "read", "a", "book", "after."},
        {"Put", "the", "milk", "in", "the", "fridge", "and", "drink", "the", "glass", "of", "juice",
         "instead."},
    };
    return rows;
}

const std::vector<std::string>& verbAnswers() {
    // "Empty" and "Put" are capitalised because they open their sentences and case counts.
    static const std::vector<std::string> list{"took",     "threw", "heard",   "shared", "found",
                                               "can walk", "Empty", "enjoyed", "wrote",  "eat",
                                               "read",     "Put",   "drink"};
    return list;
}

const SentenceTable& adjectiveSentences() {
    // A word may serve several rows: "yellow" describes both the collar and the bus, yet needs one
    // entry in the answers.
    static const SentenceTable rows{
        {"The", "cute", "puppy", "has", "a", "yellow", "collar."},
        {"Ben", "held", "up", "a", "slimy", "and", "small", "frog."},
        {"She", "did", "not", "want", "to", "touch", "the", "cold", "and", "slimy", "fish."},
        {"Her", "mom", "put", "a", "pink", "bow", "on", "her", "long", "hair."},
        {"She", "was", "walking", "on", "a", "dark", "and", "cold", "alley."},
        {"The", "kids", "rode", "the", "big", "yellow", "bus", "to", "school."},
        {"Lily", "wore", "pink", "boots", "and", "a", "big", "hat", "to", "the", "party", "last", "night."},
        {"The", "cabinet", "is", "dusty", "and", "smelly."},
        {"The", "boy", "gave", "me", "a", "crumpled", "and", "torn", "piece", "of", "paper."},
        {"Zoe", "has", "big", "and", "cuddly", "teddy bears."},
    };
    return rows;
}

const std::vector<std::string>& adjectiveAnswers() {
    // "smelly." ends its sentence, so its entry carries the full stop; "dusty", in the same row,
    // does not.
    static const std::vector<std::string> list{"cuddly",  "small",    "cute", "yellow", "orange", "cold",
                                               "slimy",   "pink",     "long", "dark",   "big",    "dusty",
                                               "smelly.", "crumpled", "torn", "funny"};
    return list;
}

}  // namespace tapwise
