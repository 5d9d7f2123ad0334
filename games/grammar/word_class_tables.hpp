#pragma once
#include <array>
#include <string>
#include <vector>

namespace tapwise {

/** One sentence: one string per token, each shown as one word object exactly as written. */
using SentenceRow = std::vector<std::string>;
/** A game's sentences, by row index. */
using SentenceTable = std::vector<SentenceRow>;

/** The six marks a token may be, in this order; a mark is laid out with no gap before it. */
inline const std::array<std::string, 6> kPunctuationMarks{",", ":", ".", "?", ";", "'"};

// The built-in content of the three word-class games: ten sentences each and
// the list of tokens that count as right (exact characters, case and glued
// mark included). In the noun sentences "." and "," stand alone as tokens of
// their own; the verb and adjective sentences glue every mark to its word.

/** The noun sentences; every row ends with the token ".". */
const SentenceTable& nounSentences();
/** The 37 nouns that count as right. */
const std::vector<std::string>& nounAnswers();
/** The verb sentences; the last token of every row carries its ".". */
const SentenceTable& verbSentences();
/** The 13 verbs that count as right. */
const std::vector<std::string>& verbAnswers();
/** The adjective sentences; the last token of every row carries its ".". */
const SentenceTable& adjectiveSentences();
/** The 16 adjectives that count as right ("smelly." with its mark, as its sentence has it). */
const std::vector<std::string>& adjectiveAnswers();

}  // namespace tapwise
