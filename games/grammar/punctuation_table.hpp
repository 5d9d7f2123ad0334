#pragma once
#include "games/grammar/word_class_tables.hpp"

namespace tapwise {

/**
 * The punctuation game's sentences: every mark is a token of its own (it
 * never carries a blank), each row has at least one mark and ends with "."
 * or "?". The mark "'" is in the mark list but no row uses it.
 */
const SentenceTable& punctuationSentences();

}  // namespace tapwise
