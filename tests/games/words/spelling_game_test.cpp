// Spelling: a question of a pictured word, the judging of a dropped tile
// (the first slot within 1.0 decides: its own open slot snaps, any other
// sends it home with a silent "No", farther than 1.0 it stays), double
// letters, the spelling-out timeline and the end, the replay button, the
// check of the pictures and the unused destroyObjects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "app/unreached/spelling_touch.hpp"
#include "engine/tween/tween.hpp"
#include "games/words/drag_spelling.hpp"
#include "tests/games/words/word_world.hpp"

namespace {

using tapwise::SpellingGame;
using wordtest::World;

// Loaded by path, unlike namedOnly below. The game takes its word from the last part of the path,
// so "sprites/words/pictures/sun" asks for "sun".
tw::SpritePtr picture(const std::string& word) {
    return tw::Sprite::load("sprites/words/pictures/" + word);
}

/** A picture sprite by name alone (no file): what a scene could set by mistake. */
tw::SpritePtr namedOnly(const std::string& path) {
    // Only the path and the pixel size are filled in and nothing is loaded. That is enough for
    // names the game must turn down, since it judges them by the path alone.
    auto s = std::make_shared<tw::Sprite>();
    s->path = path;
    s->pixelWidth = s->pixelHeight = 750;
    return s;
}

/** Sets up a question of `word` (the only picture on the list). */
SpellingGame& spell(World& w, const std::string& word, uint32_t seed = 1) {
    // The list has to be replaced before setUp, because the setup draws its picture from it. With
    // one entry, whatever the seed, the word is the same.
    auto& g = w.game<SpellingGame>();
    g.spriteList = {picture(word)};
    w.setUp<SpellingGame>(seed);
    return g;
}

// Tile i carries letter i of the word: for "egg", 0 is the e, 1 and 2 are the two g's. The bare
// pointer owns nothing and is good only while the question's objects exist.
tw::GameObject* tile(SpellingGame& g, int i) {
    return g.toDragLetters[static_cast<size_t>(i)].get();
}
tw::GameObject* slotBg(SpellingGame& g, int s) {
    return g.letterBg[static_cast<size_t>(s)].get();
}
// A slot is measured by its background, which lies at z 0. The faint letter inside it sits at z
// -0.5, so it would not do as the landing place of a snapped tile, whose z is compared too.
tw::Vec3 slotAt(SpellingGame& g, int s) {
    return slotBg(g, s)->transform().position();
}

/** Lets tile i go at `at`, as its drag handle does on release. */
void dropAt(SpellingGame& g, int i, tw::Vec3 at) {
    // Only x and y of `at` count: z becomes -1, the depth a dragged tile keeps, so a slot's
    // position can be passed as it is. Calling checkPosition directly needs no press that hits the
    // tile's box.
    tile(g, i)->transform().setPosition({at.x, at.y, -1.f});
    g.checkPosition(i);
}

// Depth is compared as well, so a tile left at its drag depth of -1 cannot pass for one that has
// snapped into a slot at z 0.
void expectAt(const tw::GameObject* o, tw::Vec3 p) {
    const tw::Vec3 q = o->transform().position();
    EXPECT_NEAR(q.x, p.x, 1e-4);
    EXPECT_NEAR(q.y, p.y, 1e-4);
    EXPECT_NEAR(q.z, p.z, 1e-4);
}

TEST(SpellingQuestion, BuildsThePictureTheSlotsAndTheTilesOfTheWord) {
    World w;
    SpellingGame& g = spell(w, "sun");
    EXPECT_EQ(g.word, "sun");
    EXPECT_EQ(g.totalLetterLenght, 3);
    EXPECT_EQ(tapwise::QuestionManager::tmp->text, "Spell the word ...");
    const auto& lines = w.run->logs().lines();
    // The number is looked for only on the line right after the word. It stays 57 although this
    // test's spriteList holds a single picture, so it does not follow the length of spriteList.
    const auto name = std::find(lines.begin(), lines.end(), "sun");
    ASSERT_NE(name, lines.end());
    // Stops the test if the word is the last line of the log; the check below would otherwise read
    // past the end.
    ASSERT_NE(name + 1, lines.end());
    EXPECT_EQ(*(name + 1), "57") << "the name, then the length of the built-in list";
    ASSERT_TRUE(g.groupObject);
    const auto* group = g.groupObject.get();
    EXPECT_EQ(g.wordPic->parent(), group);
    EXPECT_EQ(g.replyBtn->parent(), group);
    EXPECT_EQ(g.frame->parent(), group);
    expectAt(g.wordPic.get(), {8.f, 4.5f, -0.5f});
    EXPECT_EQ(g.wordPic->transform().localScale(), (tw::Vec3{0.4f, 0.4f, 1.f}));
    expectAt(g.replyBtn.get(), {0.8f, 4.f, -1.f});
    EXPECT_EQ(g.replyBtn->getComponent<SpellingGame>()->audiotype, "replay");
    EXPECT_EQ(g.replyBtn->getComponent<tw::BoxCollider2D>()->size, (tw::Vec2{1, 1}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string letter(1, g.word[static_cast<size_t>(i)]);
        tw::GameObject* bg = slotBg(g, i);
        EXPECT_EQ(bg->name, "letter bg " + std::to_string(i));
        EXPECT_EQ(bg->parent(), group);
        // All slots share the height 2.2. The double-letter test uses the same number as the
        // resting height of a placed tile.
        expectAt(bg, {SpellingGame::xPos[static_cast<size_t>(i)], 2.2f, 0.f});
        tw::GameObject* faint = g.letterObject[static_cast<size_t>(i)].get();
        EXPECT_EQ(faint->name, "letter " + letter);
        EXPECT_EQ(faint->parent(), bg);
        expectAt(faint, {SpellingGame::xPos[static_cast<size_t>(i)], 2.2f, -0.5f});
        // The faint letter is a child of its slot's background, and lossyScale multiplies the
        // scales of both. Whatever scale the background has must therefore be undone in the child
        // for this to come to 1.
        EXPECT_NEAR(faint->transform().lossyScale().x, 1.f, 1e-5) << "its world size is kept";
        EXPECT_EQ(wordtest::spriteColour(faint), (tw::Color{1, 1, 1, 0.5f}));
        EXPECT_EQ(faint->getComponent<tw::SpriteRenderer>()->sprite->path, "sprites/words/faint/" + letter);
        EXPECT_TRUE(wordtest::boxOn(faint));
        tw::GameObject* t = tile(g, i);
        EXPECT_EQ(t->name, "letter " + letter);
        EXPECT_EQ(t->parent(), group);
        expectAt(t, SpellingGame::startPlace(i));
        EXPECT_EQ(t->getComponent<tw::SpriteRenderer>()->sprite->path, "sprites/words/tiles/" + letter);
        // This is the index checkPosition takes, so each handle must carry the number of its own
        // tile, not the letter's place in the alphabet.
        EXPECT_EQ(t->getComponent<tapwise::DragSpelling>()->spriteNumber, i);
        EXPECT_EQ(t->getComponent<tw::BoxCollider2D>()->size, (tw::Vec2{1, 1}));
    }
    EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart1->path, "audio/questions/spell-the-word");
    EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart2->path, "audio/spelling/sun");
    EXPECT_EQ(w.clips("QuestionAudio").front(), "audio/questions/spell-the-word");
}

TEST(SpellingDrop, TheFirstSlotWithinOneDecides) {
    // "egg": slot 0 holds e, slots 1 and 2 hold g.
    struct Case {
        const char* label;
        // Index of the dropped tile: 0 is the e, 1 and 2 are the g's.
        int tile;
        tw::Vec2 offset;  // from the slot below
        // The slot the offset is measured from. For Snaps it is also the slot that must take the
        // tile.
        int slot;
        // Puts tile 1 exactly on `slot` before the judged drop, so it makes sense only for a slot
        // that holds g.
        bool fillSlotFirst;  // the slot already holds its other g
        enum { Snaps, GoesHome, Stays } result;
    };
    // The offsets lie on both sides of the 1.0 limit. The dropped tile is at z -1 and the slot at
    // z 0, so with depth counted an offset of 0.9 would measure about 1.35 and never snap: the
    // distance is flat. In the third row tile 2 goes home although slot 2, also a g, is still
    // open, because slot 1 is the one within reach. In the fourth the drop is straight up, so the
    // other slots of the row are even farther than 1.05.
    const Case cases[] = {
        {"0.9 from its own open slot", 0, {0.f, 0.9f}, 0, false, Case::Snaps},
        {"0.9 from the slot of another letter", 0, {0.f, 0.9f}, 1, false, Case::GoesHome},
        {"0.9 from its own letter's filled slot", 2, {0.f, 0.9f}, 1, true, Case::GoesHome},
        {"just beyond 1.0 from every slot", 0, {0.f, 1.05f}, 0, false, Case::Stays},
        {"0.99 sideways from its own slot", 0, {-0.99f, 0.f}, 0, false, Case::Snaps},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        World w;
        SpellingGame& g = spell(w, "egg");
        if (c.fillSlotFirst) dropAt(g, 1, slotAt(g, c.slot));
        w.run->frames(35);  // the first mascot move is over
        ASSERT_EQ(w.mascotState(), "Idle");
        // Cleared after the optional first placement and the wait, so the exact clip lists below
        // hold only what this one drop plays.
        w.audio().clearEvents();
        // Read after the optional placement: in the third case it is already 1, and the tile sent
        // home must leave it at 1.
        const int placedBefore = g.correctLetter;
        std::vector<bool> judged;
        // The event is static and the listener holds `judged` by reference. It has to be taken off
        // before this pass of the loop ends, or the next case's drop would write into a vector
        // that no longer exists.
        const auto token = tapwise::QuestionGame::OnAnswerJudged.subscribe(
            [&](tapwise::QuestionGame&, bool right) { judged.push_back(right); });

        const tw::Vec3 s = slotAt(g, c.slot);
        const tw::Vec3 at{s.x + c.offset.x, s.y + c.offset.y, 0};
        dropAt(g, c.tile, at);
        tapwise::QuestionGame::OnAnswerJudged.unsubscribe(token);
        // Comparing the whole list checks the number of events as well as the value: one `true`
        // for a snap, one `false` for a tile sent home, and none for a tile out of reach.
        if (c.result == Case::Stays)
            EXPECT_TRUE(judged.empty()) << "not an answer";
        else
            EXPECT_EQ(judged, std::vector<bool>{c.result == Case::Snaps});
        tw::GameObject* t = tile(g, c.tile);
        switch (c.result) {
            case Case::Snaps:
                expectAt(t, s);  // a move of time 0: at once
                EXPECT_FALSE(wordtest::boxOn(t));
                // The faint letter gives up its box together with the tile, and below both it and
                // the background turn invisible, so that only the placed tile shows in the slot.
                EXPECT_FALSE(wordtest::boxOn(g.letterObject[static_cast<size_t>(c.slot)].get()));
                EXPECT_FALSE(slotBg(g, c.slot)->getComponent<tw::SpriteRenderer>()->enabled());
                EXPECT_EQ(wordtest::spriteColour(slotBg(g, c.slot)).a, 0.f);
                EXPECT_EQ(wordtest::spriteColour(g.letterObject[static_cast<size_t>(c.slot)].get()).a, 0.f);
                EXPECT_EQ(g.correctLetter, placedBefore + 1);
                // Indexed by slot and holding the tile: in the next test, tile 2 dropped on slot 1
                // gives referenceNum[1] == 2.
                EXPECT_EQ(g.referenceNum[static_cast<size_t>(c.slot)], c.tile);
                EXPECT_EQ(w.clips("AudioManager"), (std::vector<std::string>{"audio/fx/pop"}));
                EXPECT_EQ(w.clips("AudioFx"), (std::vector<std::string>{"audio/fx/correct"}));
                ASSERT_EQ(w.named("Confetti2DBlastGreen(Mobile)(Clone)").size(), 1u);
                EXPECT_NEAR(w.named("Confetti2DBlastGreen(Mobile)(Clone)")[0]->transform().position().x, s.x,
                            1e-4);
                EXPECT_EQ(w.mascotState(), "Yes");
                break;
            case Case::GoesHome:
                // No frame runs between the drop and this check, so the way home takes no time
                // either.
                expectAt(t, SpellingGame::startPlace(c.tile));
                EXPECT_TRUE(wordtest::boxOn(t));
                EXPECT_EQ(g.correctLetter, placedBefore);
                EXPECT_EQ(w.mascotState(), "No");
                break;
            case Case::Stays:
                // The depth of -1 is the one dropAt set, so checkPosition has not touched the tile
                // at all.
                expectAt(t, {at.x, at.y, -1.f});
                EXPECT_TRUE(wordtest::boxOn(t));
                EXPECT_EQ(g.correctLetter, placedBefore);
                EXPECT_EQ(w.mascotState(), "Idle");
                break;
        }
        if (c.result != Case::Snaps) {
            EXPECT_TRUE(w.clips("AudioManager").empty()) << "no sound";
            EXPECT_TRUE(w.clips("AudioFx").empty()) << "no sound";
            // Only clips under audio/negative/ are counted, because the spoken question uses the
            // same source.
            EXPECT_EQ(wordtest::countStartingWith(w.clips("QuestionAudio"), "audio/negative/"), 0);
            EXPECT_TRUE(w.named("Confetti2DBlastGreen(Mobile)(Clone)").empty());
        }
        w.run->advance(1.1);
        EXPECT_EQ(w.mascotState(), "Idle") << "the mascot is back 1 s later";
    }
}

TEST(SpellingDrop, EitherTileOfADoubleLetterFillsEitherOfItsSlotsAndTheWordIsSpelledLeftToRight) {
    World w;
    SpellingGame& g = spell(w, "egg");
    // The two g tiles are crossed on purpose: a tile must be matched by its letter, not by its
    // index. Slot 0 is filled last, so the order of the spelling cannot come from the order of the
    // drops.
    dropAt(g, 2, slotAt(g, 1));
    dropAt(g, 1, slotAt(g, 2));
    dropAt(g, 0, slotAt(g, 0));
    EXPECT_EQ(g.referenceNum, (std::vector<int>{0, 2, 1}));
    ASSERT_TRUE(g.complete());
    expectAt(tile(g, 2), slotAt(g, 1));
    expectAt(tile(g, 1), slotAt(g, 2));

    // Letter k hops k + 2 s after the last placement: slot 1's tile (2) at 4 s, slot 2's (1) at 5 s.
    const double t0 = w.run->time();
    // Both tiles are sampled 0.25 s into a hop. At 4.25 s tile 2 is above 2.3, in the air, while
    // tile 1 still rests at 2.2; one second later they have changed roles. The k above counts from
    // 1, so the first slot's turn is at 3 s.
    w.runUntil(t0 + 4.25);
    EXPECT_GT(tile(g, 2)->transform().position().y, 2.3f);
    EXPECT_NEAR(tile(g, 1)->transform().position().y, 2.2f, 1e-4);
    w.runUntil(t0 + 5.25);
    EXPECT_NEAR(tile(g, 2)->transform().position().y, 2.2f, 0.05f);
    EXPECT_GT(tile(g, 1)->transform().position().y, 2.3f);
}

TEST(SpellingDrop, TheTileFollowsTheFingerFromWhereItWasGrabbedAndTheReleaseJudgesIt) {
    World w;
    SpellingGame& g = spell(w, "sun");
    tw::GameObject* t = tile(g, 0);
    const tw::Vec3 start = t->transform().position();
    // Grabbed near its right edge and moved 0.3 short of the slot: it lands 0.3 from the slot and snaps.
    const tw::Vec3 grab{start.x + 0.4f, start.y, 0};
    const tw::Vec3 slot = slotAt(g, 0);
    // The finger ends at slot.x + 0.4, and the tile's centre is at slot.x only if the grab offset
    // is kept. If the centre jumped to the finger instead, the tile would be 0.5 from the slot
    // (0.4 across, 0.3 up) and would still snap, so the position check during the drag is the one
    // that catches it.
    const tw::Vec3 to{grab.x + (slot.x - start.x), grab.y + (slot.y - start.y) + 0.3f, 0};
    // Press, move and release get a frame each, so the state between them can be checked: moved,
    // but not yet judged.
    w.pointer().press(tw::PointerSystem::worldToScreen(grab));
    w.run->frames(1);
    w.pointer().move(tw::PointerSystem::worldToScreen(to));
    w.run->frames(1);
    EXPECT_NEAR(t->transform().position().x, slot.x, 0.02f) << "the grabbed point stays under the finger";
    EXPECT_NEAR(t->transform().position().y, slot.y + 0.3f, 0.02f);
    EXPECT_NEAR(t->transform().position().z, -1.f, 1e-5) << "the tile keeps its depth";
    EXPECT_EQ(g.correctLetter, 0) << "judged only on release";
    w.pointer().release(tw::PointerSystem::worldToScreen(to));
    w.run->frames(1);
    EXPECT_EQ(g.correctLetter, 1);
    expectAt(t, slot);

    // A placed tile takes no more presses: dragging it moves nothing.
    w.drag(slot, {slot.x, slot.y + 2.f, 0});
    // The drag ends 2 units above the row, out of reach of every slot. A tile that had followed it
    // would have stayed up there, so it cannot be back in the slot by a second snap.
    expectAt(t, slot);
}

TEST(SpellingEnd, AThreeLetterWordIsSpelledOutAndTheQuestionEndsOnce) {
    World w;
    SpellingGame& g = spell(w, "sun");
    w.run->advance(3);  // the spoken question is over
    dropAt(g, 0, slotAt(g, 0));
    dropAt(g, 1, slotAt(g, 1));
    // Drops the clips of the first two placements, so the times below belong to the last letter
    // and what follows it.
    w.audio().clearEvents();
    const double t0 = w.run->time();
    dropAt(g, 2, slotAt(g, 2));
    EXPECT_TRUE(g.complete());
    // The finish is reported in the very call that places the last letter, long before the
    // question is over at 10.5 s.
    EXPECT_EQ(w.finishes, 1);
    EXPECT_FALSE(wordtest::boxOn(g.replyBtn.get()));

    // Runs past the end at 10.5 s, so that a second end shortly after the first would show up in
    // questionOvers.
    w.runUntil(t0 + 12);
    std::vector<std::pair<std::string, double>> spoken;
    for (const auto& e : w.startsOf("QuestionAudio")) spoken.push_back({e.clip, e.time - t0});
    ASSERT_EQ(spoken.size(), 5u);
    EXPECT_TRUE(wordtest::startsWith(spoken[0].first, "audio/positive/positive-"));
    EXPECT_NEAR(spoken[0].second, 0, 1e-9);
    // Letter k, counted from 1, is spoken at k + 2 s, the whole word 1.5 s after the last letter
    // (5 + 1.5 = 6.5), and the question ends 4 s after that, at 10.5 s.
    const std::pair<const char*, double> want[] = {
        {"audio/letters/s", 3}, {"audio/letters/u", 4}, {"audio/letters/n", 5}, {"audio/spelling/sun", 6.5}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(spoken[i + 1].first, want[i].first);
        EXPECT_NEAR(spoken[i + 1].second, want[i].second, tw::HeadlessRunner::kFrame + 1e-6) << want[i].first;
    }
    ASSERT_EQ(w.questionOvers, (std::vector<float>{1.f}));
    EXPECT_NEAR(w.questionOverTimes[0] - t0, 10.5, tw::HeadlessRunner::kFrame + 1e-6);
    ASSERT_EQ(w.decideTimes.size(), 1u);
    // The two times must be equal, not just close: the next question is decided in the same frame
    // in which this one is over.
    EXPECT_DOUBLE_EQ(w.decideTimes[0], w.questionOverTimes[0]);
    EXPECT_FALSE(g.groupObject) << "the question's objects are gone";
}

TEST(SpellingReplay, TheReplayButtonSpeaksTheQuestionAgainUntilTheWordIsComplete) {
    World w;
    SpellingGame& g = spell(w, "bee");
    w.run->advance(4);
    // After 4 s the opening question has been spoken, so the two clips counted below can come only
    // from the button.
    w.audio().clearEvents();
    w.tap(g.replyBtn.get());
    w.run->advance(3);
    const auto again = w.clips("QuestionAudio");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0], "audio/questions/spell-the-word");
    EXPECT_EQ(again[1], "audio/spelling/bee");

    for (int i = 0; i < 3; ++i) dropAt(g, i, slotAt(g, i));
    ASSERT_TRUE(g.complete());
    w.audio().clearEvents();
    w.tap(g.replyBtn.get());
    w.run->frames(3);
    // Counts the question clips and not all clips, since the finished word uses this source for
    // its praise and letters too.
    EXPECT_EQ(wordtest::countStartingWith(w.clips("QuestionAudio"), "audio/questions/"), 0);
}

TEST(SpellingPictures, NamesThatAreNotShortLowerCaseWordsAreSkippedAndWithNoneLeftNothingIsBuilt) {
    World w;
    auto& g = w.game<SpellingGame>();
    // "elephants" is too long with nine letters, "Sun" has a capital, "ice-cream" has a hyphen and
    // nine characters, and the last entry is no picture at all. Only "sun" can be drawn.
    g.spriteList = {namedOnly("sprites/x/elephants"), picture("sun"), namedOnly("sprites/x/Sun"),
                    namedOnly("sprites/x/ice-cream"), nullptr};
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        w.setUp<SpellingGame>(seed);
        ASSERT_EQ(g.word, "sun");
        // totalWord is the index in the full spriteList, skipped entries included: "sun" is the
        // second entry, hence 1.
        EXPECT_EQ(g.totalWord, 1);
        g.destroyObjects();
        w.run->frames(1);
    }
    for (const char* name : {"elephants", "Sun", "ice-cream"})
        EXPECT_EQ(w.run->logs().count(std::string("SpellingGame: picture \"") + name +
                                      "\" is skipped: a word is 1 to 7 letters a to z"),
                  1)
            << name;
    // As with the names above, twenty setups have met this entry, yet the message may appear just
    // once.
    EXPECT_EQ(w.run->logs().count("SpellingGame: picture 4 of spriteList is empty; it is skipped"), 1);

    g.spriteList = {namedOnly("sprites/x/elephants")};
    const size_t before = w.engine().objects().size();
    // Emptied by hand, so the check below tells what this setup did and not what an earlier pass
    // left behind.
    g.groupObject = nullptr;
    w.setUp<SpellingGame>(3);
    EXPECT_TRUE(
        w.run->logs().contains("SpellingGame: no picture with a playable word; no question is built"));
    EXPECT_FALSE(g.groupObject);
    EXPECT_EQ(w.engine().objects().size(), before);
}

TEST(SpellingPictures, TheDrawReachesEveryPictureOfTheScene) {
    World w;
    auto& g = w.game<SpellingGame>();
    ASSERT_EQ(g.spriteList.size(), 57u);
    std::set<int> seen;
    // The cap of 4000 seeds only bounds a failing run; the loop stops as soon as each of the 57
    // indices, 0 to 56, has come up.
    for (uint32_t seed = 1; seed <= 4000 && seen.size() < g.spriteList.size(); ++seed) {
        w.setUp<SpellingGame>(seed);
        seen.insert(g.totalWord);
        g.destroyObjects();
        w.run->frames(1);
    }
    EXPECT_EQ(seen.size(), 57u);
    EXPECT_TRUE(seen.count(56)) << "the last picture included";
}

TEST(SpellingEnd, TheUnusedDestroyObjectsStopsTheSpellingOutAndEndsWithoutThePoint) {
    World w;
    SpellingGame& g = spell(w, "sun");
    for (int i = 0; i < 3; ++i) dropAt(g, i, slotAt(g, i));
    // At 3.5 s the second letter, due at 4 s, is still to come, so there is something left to
    // stop.
    w.run->advance(3.5);  // the first letter is spoken
    w.audio().clearEvents();
    g.destroyObjects();
    EXPECT_TRUE(w.run->logs().contains("Destroy fired"));
    EXPECT_EQ(w.decideTimes.size(), 1u);
    w.run->frames(1);
    EXPECT_FALSE(g.groupObject);
    // Brings the clock to 13.5 s after the last placement, past the remaining letters, the word at
    // 6.5 s and the usual end at 10.5 s. Anything still pending would have shown itself.
    w.run->advance(10);
    EXPECT_TRUE(w.clips("QuestionAudio").empty()) << "no letter and no word after it";
    EXPECT_TRUE(w.questionOvers.empty());
    EXPECT_EQ(w.decideTimes.size(), 1u);
}

TEST(SpellingLetters, LetterReturnMapsLowerCaseLettersAndEverythingElseToZero) {
    // "`" and "{" are the ASCII neighbours of a and z, so a range check that is off by one fails
    // here. Since "a" is 0 as well, a result of 0 does not tell whether the input was valid.
    const std::pair<const char*, int> cases[] = {{"a", 0}, {"b", 1},  {"z", 25}, {"A", 0},
                                                 {"", 0},  {"ab", 0}, {"{", 0},  {"`", 0}};
    for (const auto& [letter, index] : cases) EXPECT_EQ(SpellingGame::letterReturn(letter), index) << letter;
    EXPECT_TRUE(SpellingGame::playableWord("orange"));
    EXPECT_TRUE(SpellingGame::playableWord("a"));
    // Seven letters are the longest word allowed; "blankets", with eight, is just over.
    EXPECT_TRUE(SpellingGame::playableWord("blanket"));
    EXPECT_FALSE(SpellingGame::playableWord("blankets"));
    EXPECT_FALSE(SpellingGame::playableWord(""));
}

TEST(SpellingLetters, SpellingTouchDoesNothingWhenItsObjectStartsOrIsPressed) {
    World w;
    tw::GameObject* o = w.engine().createObject("touch");
    o->transform().setPosition({5.f, 1.f, 0.f});
    // The box gives the tap something to hit, so the silence below is not that of a tap that
    // missed.
    o->addComponent<tw::BoxCollider2D>();
    o->addComponent<tapwise::SpellingTouch>();
    w.run->frames(1);
    w.run->logs().clear();
    w.audio().clearEvents();
    w.tap(o);
    EXPECT_EQ(w.pointer().pressedObject(), nullptr);
    EXPECT_TRUE(w.run->logs().lines().empty());
    EXPECT_TRUE(w.audio().events().empty());
    EXPECT_EQ(o->transform().position(), (tw::Vec3{5.f, 1.f, 0.f}));
}

}  // namespace
