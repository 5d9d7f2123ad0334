#pragma once
#include <string_view>
#include <vector>

#include "games/grammar/word_class_tables.hpp"

namespace tapwise {

/**
 * Everything in which the three word-class games differ. Each game class is
 * a thin WordClassGame built on one row; the rows stand side by side in
 * word_class_variant.cpp so the differences read as one table.
 */
struct WordClassVariant {
    std::string_view className;     // for log lines
    std::string_view questionText;  // shown with setQuestionText
    /** The second argument of the spoken question "grammarGame" ("nouns", "verbs", "adjectives"). */
    std::string_view spokenWord;
    /** NewTouch::currentGame of the words. */
    std::string_view tapKey;
    const SentenceTable& (*sentences)();
    const std::vector<std::string>& (*answers)();
    /** The game switches its group off when its object starts, and again at the end of each question. */
    bool groupOffBetweenQuestions;
    /** Writes "Top Width <top> Bottom Width <bottom>" to the debug log once the words are measured. */
    bool logsLineWidths;
    /** Calls finishQuestion() of the loop once every answer word has been tapped. */
    bool announcesFinish;
};

extern const WordClassVariant kNounGameVariant;
extern const WordClassVariant kVerbGameVariant;
extern const WordClassVariant kAdjectiveGameVariant;

}  // namespace tapwise
