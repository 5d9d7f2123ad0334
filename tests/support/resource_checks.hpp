#pragma once
// Checks the resource tests of the games share: what a game loads by path is
// in the data folder, and a run of it logs nothing about a missing piece.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/resources.hpp"

namespace gametest {

/** Expects every non-empty clip path of one spoken question (`key` names it in the message) to exist. */
template <class Paths>
void expectEveryClipExists(std::string_view key, const Paths& paths) {
    for (const auto& p : paths) {
        if (p.empty()) continue;
        EXPECT_TRUE(tw::Resources::exists(p)) << key << ": " << p;
    }
}

/** Expects no log line to contain any of `bad`; each offending line is named. */
inline void expectNoLineWith(const std::vector<std::string>& lines, std::initializer_list<const char*> bad) {
    for (const auto& line : lines)
        for (const char* b : bad) EXPECT_EQ(line.find(b), std::string::npos) << line;
}

}  // namespace gametest
