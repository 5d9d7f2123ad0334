#include "games/grammar/word_class_variant.hpp"

namespace tapwise {

// clang-format off
//                                             class            question text            spoken        tap key          sentences           answers            off    widths finish
const WordClassVariant kNounGameVariant{      "NounGame",      "Choose the nouns",      "nouns",      "nounGame",      nounSentences,      nounAnswers,      false, false, true};
const WordClassVariant kVerbGameVariant{      "VerbGame",      "Choose the verbs",      "verbs",      "verbGame",      verbSentences,      verbAnswers,      true,  true,  false};
const WordClassVariant kAdjectiveGameVariant{ "AdjectiveGame", "Choose the Adjectives", "adjectives", "adjectiveGame", adjectiveSentences, adjectiveAnswers, false, true,  true};
// clang-format on

}  // namespace tapwise
