// The sticker screen's controller: the four choices, the preference list of
// placements and the sticker file, over several visits with the stores kept
// on disk in between.
#include "parent/sticker_controller.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "engine/storage/records.hpp"
#include "tests/parent/sticker_world.hpp"
#include "tests/support/record_bytes.hpp"

namespace {

using stickertest::StickerWorld;
using tw::records::Sticker;
using tw::records::StickerData;

class StickerControllerTest : public StickerWorld {};

TEST_F(StickerControllerTest, FourChoicesAreDrawnFromImageOneOnwardAndPlacedAsNamed) {
    std::set<int> seen;
    for (uint32_t seed = 0; seed < 60; ++seed) {
        // The seed is pinned before the visit because the choices are drawn while the screen
        // starts. Sixty different seeds give 240 draws, enough for each image on offer to turn up.
        tw::Clock::pinSeed(seed * 7919u);
        auto* c = visit();
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->choices().size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            auto* s = c->choices()[i].get();
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->name, "sticker" + std::to_string(i + 1));
            // Looking the name up must lead to the same object, so the handle in choices() and the
            // scene agree on which sticker is which.
            EXPECT_EQ(s, engine().find("sticker" + std::to_string(i + 1)));
            EXPECT_EQ(s->transform().position(), tapwise::StickerController::kChoicePlaces[i]);
            EXPECT_EQ(s->transform().eulerAngles(), (tw::Vec3{0, 0, 0}));
            const int image = imageOf(s);
            EXPECT_GE(image, 1) << "image 0 is never offered";
            EXPECT_LE(image, 4);
            // newSaveSticker() stores the number held by DragScript, so it has to match the image
            // on the screen or another picture would come back at the next start.
            EXPECT_EQ(s->getComponent<tapwise::DragScript>()->spriteNumber, image);
            seen.insert(image);
        }
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4})) << "every image but the first is offered";

    // The ends: two images offer the second four times; one image offers nothing, and says so.
    images.resize(2);
    // With two images the range 1..1 leaves a single value, so all four choices must show image 1.
    // This catches a draw whose upper end is off by one.
    auto* two = visit();
    for (const auto& h : two->choices()) EXPECT_EQ(imageOf(h.get()), 1);
    images.resize(1);
    auto* one = visit();
    EXPECT_TRUE(one->choices().empty());
    EXPECT_TRUE(run->logs().contains(
        "StickerController: no sticker template or fewer than two sticker images; no stickers to choose"));
}

TEST_F(StickerControllerTest, APlacementStoredWithNewSaveStickerIsThereAtTheNextStart) {
    // The controller's own lines, without the engine's line for the scene it built.
    const auto controllerLines = [&] {
        // Keeps the order of the remaining lines, so the checks below can address them by index:
        // the start message first, the stored count second.
        std::vector<std::string> out;
        for (const auto& line : run->logs().lines())
            if (!line.starts_with("Scene loaded: ")) out.push_back(line);
        return out;
    };
    auto* c = visit();
    ASSERT_GE(controllerLines().size(), 2u);
    EXPECT_EQ(controllerLines()[0], "stickers started");
    EXPECT_EQ(controllerLines()[1], "0");
    auto* sticker = c->choices()[0].get();
    // The drawn image depends on chance, so a known number is set by hand. Image 3 differs from
    // the template's 0 and from the new count of 1, which keeps the values apart in the checks.
    sticker->getComponent<tapwise::DragScript>()->spriteNumber = 3;
    sticker->transform().setPosition({1, 2, 0});
    // Cleared so that the save's output can be compared as a whole: position, object name, image
    // number and new count, in that order.
    run->logs().clear();
    ASSERT_TRUE(c->newSaveSticker(sticker));
    EXPECT_EQ(run->logs().lines(), (std::vector<std::string>{"(1, 2, 0)", "sticker1", "3", "1"}));
    EXPECT_EQ(tw::Prefs::getInt("numberOfStickers"), 1);
    // Entries are numbered from 1, not 0: with a count of 0 the new placement takes number 1, and
    // the count then equals the number of the last entry.
    EXPECT_EQ(tw::Prefs::getInt("savedStickerListNumber1"), 3);
    EXPECT_EQ(tw::Prefs::getFloat("savedSticker1x"), 1.f);
    EXPECT_EQ(tw::Prefs::getFloat("savedSticker1y"), 2.f);
    EXPECT_EQ(tw::Prefs::getFloat("savedSticker1z"), 0.f);
    EXPECT_EQ(sticker->transform().position(), (tw::Vec3{1, 2, 0})) << "nothing else changes on the screen";
    EXPECT_TRUE(c->restored().empty());

    // A second visit has to rebuild the sticker from the stored values alone, since the object
    // placed above belonged to the previous scene.
    c = visit();
    ASSERT_GE(controllerLines().size(), 2u);
    EXPECT_EQ(controllerLines()[1], "1");
    ASSERT_EQ(c->restored().size(), 1u);
    auto* again = c->restored()[0].get();
    EXPECT_EQ(again->transform().position(), (tw::Vec3{1, 2, 0}));
    EXPECT_EQ(imageOf(again), 3);
    EXPECT_EQ(again->name, "Sticker(Clone)") << "no name of its own";
    EXPECT_EQ(again->getComponent<tapwise::DragScript>()->spriteNumber, 0) << "the template's";
    EXPECT_EQ(c->choices().size(), 4u) << "beside four new choices";

    // A second placement goes after the first, which stays as it was.
    again->transform().setPosition({-2, 0.5f, 0});
    // A restored sticker shows its stored image but carries the template's number 0, so the number
    // must be set before it is saved again. Otherwise the new entry would record image 0.
    again->getComponent<tapwise::DragScript>()->spriteNumber = 2;
    ASSERT_TRUE(c->newSaveSticker(again));
    EXPECT_EQ(tw::Prefs::getInt("numberOfStickers"), 2);
    EXPECT_EQ(tw::Prefs::getInt("savedStickerListNumber1"), 3);
    // Entry 2 gets the new position while entry 1 keeps image 3, so saving appends and does not
    // rewrite the list.
    EXPECT_EQ(tw::Prefs::getFloat("savedSticker2x"), -2.f);
    c = visit();
    ASSERT_EQ(c->restored().size(), 2u);
    EXPECT_EQ(imageOf(c->restored()[1].get()), 2);
}

TEST_F(StickerControllerTest, StoredPlacementsThatMakeNoSenseAreSkippedWithALogLine) {
    // Writes the four keys of one placement the way the controller names them, bypassing its
    // checks. The count is left out on purpose, so a case can make it disagree with the entries.
    auto entry = [](int i, int image, float x) {
        tw::Prefs::setInt("savedStickerListNumber" + std::to_string(i), image);
        tw::Prefs::setFloat("savedSticker" + std::to_string(i) + "x", x);
        tw::Prefs::setFloat("savedSticker" + std::to_string(i) + "y", 1.f);
        tw::Prefs::setFloat("savedSticker" + std::to_string(i) + "z", 0.f);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        // Stored as it stands, independent of how many entries follow: a count of 4 with two
        // entries must show 2 and report the other 2 as missing.
        int count;
        std::vector<std::pair<int, float>> entries;  // image, x for i = 1, 2, ...
        // How many stickers must still appear, which shows that one bad entry does not stop the
        // good ones after it. With images 5 and 4, the first is skipped and the second is shown.
        size_t shown;
        const char* log;
    } cases[] = {
        {"a negative count", -5, {{1, 0.f}}, 0, "numberOfStickers -5 is outside 0..1000; read as 0"},
        {"a count past the cap", 5000, {{1, 0.f}, {2, 1.f}}, 2, "numberOfStickers 5000 is outside 0..1000"},
        {"a count past the entries",
         4,
         {{1, 0.f}, {2, 1.f}},
         2,
         "2 stored sticker(s) skipped: their entries are missing"},
        {"an image past the list",
         2,
         {{5, 0.f}, {4, 1.f}},
         1,
         "Stored sticker 1 skipped: image 5 is not in the sticker list"},
        {"a negative image",
         1,
         {{-1, 0.f}},
         0,
         "Stored sticker 1 skipped: image -1 is not in the sticker list"},
        {"a position that is not a number",
         2,
         {{1, nan}, {2, 1.f}},
         1,
         "Stored sticker 1 skipped: its position is not a finite number"},
        {"an endless position",
         1,
         {{1, inf}},
         0,
         "Stored sticker 1 skipped: its position is not a finite number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, entries of an earlier case would remain, and a case that expects missing
        // entries could find old ones.
        tw::Prefs::deleteAll();
        tw::Prefs::setInt("numberOfStickers", c.count);
        for (size_t i = 0; i < c.entries.size(); ++i)
            entry(static_cast<int>(i + 1), c.entries[i].first, c.entries[i].second);
        run.reset();  // the next visit reads the store written here from disk
        visit();
        auto* sc = controller();
        EXPECT_EQ(live(sc->restored()).size(), c.shown);
        // Searches for a part of a line, because some cases give just the beginning of the
        // message.
        bool logged = false;
        for (const auto& line : run->logs().lines()) logged = logged || line.find(c.log) != std::string::npos;
        EXPECT_TRUE(logged) << c.log;
        EXPECT_EQ(tw::Prefs::getInt("numberOfStickers"), c.count) << "reading changes nothing stored";
    }

    // A full list takes no more, and a placement that is not a finite number is not stored.
    tw::Prefs::deleteAll();
    // The count sits at the cap with no entries behind it, which is enough for a refusal: the next
    // entry would be number 1001, the key checked below.
    tw::Prefs::setInt("numberOfStickers", tapwise::StickerController::kMaxStoredStickers);
    auto* c = visit();
    auto* sticker = c->choices()[0].get();
    EXPECT_FALSE(c->newSaveSticker(sticker));
    EXPECT_FALSE(tw::Prefs::hasKey("savedStickerListNumber1001"));
    // Back to 0, so the refusals that follow come from the bad position, the null pointer and the
    // object without a DragScript, not from a full list.
    tw::Prefs::setInt("numberOfStickers", 0);
    sticker->transform().setPosition({nan, 0, 0});
    EXPECT_FALSE(c->newSaveSticker(sticker));
    EXPECT_FALSE(c->newSaveSticker(nullptr));
    // An object with no DragScript has no image number to store, so it must be turned down before
    // anything is written.
    auto* plain = engine().createObject("no handle");
    EXPECT_FALSE(c->newSaveSticker(plain));
    EXPECT_EQ(tw::Prefs::getInt("numberOfStickers"), 0);
    EXPECT_FALSE(tw::Prefs::hasKey("savedStickerListNumber1"));
}

TEST_F(StickerControllerTest, SaveStickerKeepsEarlierVisitsRecordsAndShowsEachStickerOnce) {
    auto* c = visit();
    // The first visit leaves one record in the file, which the second visit must keep.
    ASSERT_TRUE(c->saveSticker({1, 1, 0}, "cat"));
    EXPECT_TRUE(run->logs().contains("(1, 1, 0)"));
    run->frames(1);
    EXPECT_EQ(countNamed("cat(Clone)"), 1);

    // The next visit's first save appends to what the file holds instead of starting it anew.
    c = visit();
    EXPECT_TRUE(c->masterStickerList.empty()) << "nothing is read before it is needed";
    // This save has to read the file first. Starting from the empty list in memory would write a
    // file holding just the star and lose the cat of the visit before.
    ASSERT_TRUE(c->saveSticker({2, 2, 0}, "star"));
    ASSERT_TRUE(c->saveSticker({3, 3, 0}, "cat"));
    run->frames(1);
    const auto file = tw::records::readStickerFile(data("sticker.dat"));
    ASSERT_EQ(file.status, tw::records::FileStatus::Ok) << file.error;
    ASSERT_EQ(file.value.stickerList.size(), 3u);
    // Whole records are compared, so a swapped coordinate or a changed name shows up as well as a
    // wrong order.
    EXPECT_EQ(file.value.stickerList[0], (Sticker{0, 1, 1, 0, "cat"}));
    EXPECT_EQ(file.value.stickerList[1], (Sticker{0, 2, 2, 0, "star"}));
    EXPECT_EQ(file.value.stickerList[2], (Sticker{0, 3, 3, 0, "cat"}));
    EXPECT_EQ(c->masterStickerList, file.value.stickerList);
    // Every sticker of the file once, not once per save.
    EXPECT_EQ(countNamed("cat(Clone)"), 2);
    // If each save added the whole file on top of what was shown, the save of the star would show
    // one cat and one star, and the next save two cats and one star more, making three cats and
    // two stars.
    EXPECT_EQ(countNamed("star(Clone)"), 1);
    ASSERT_EQ(live(c->loaded()).size(), 3u);
    EXPECT_EQ(live(c->loaded())[1]->transform().position(), (tw::Vec3{2, 2, 0}));
    // An explicit load of an unchanged file must give the same three stickers, not six.
    c->load();
    run->frames(1);
    EXPECT_EQ(countNamed("cat(Clone)"), 2) << "a load replaces what the last one made";

    // save() writes the list as a StickerData that load reads.
    ASSERT_TRUE(c->save());
    EXPECT_EQ(tw::records::readStickerFile(data("sticker.dat")).value.stickerList.size(), 3u);
}

TEST_F(StickerControllerTest, AStickerFileThatCannotBeReadIsKeptAsideNotWrittenOver) {
    // The zero and 0xff bytes make sure the copy is made as raw bytes; handling it as text could
    // cut or change it.
    const recordtest::Bytes junk = {'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'c', 'o', 'r', 'd', 0, 0xff};
    recordtest::writeRaw(data("sticker.dat"), junk);
    // The first name for a kept copy is already taken, so the controller has to move on to the
    // suffix -1 and leave this older copy alone.
    recordtest::writeRaw(data("sticker.dat.corrupt"), {'o', 'l', 'd'});
    auto* c = visit();
    run->logs().clear();
    ASSERT_TRUE(c->saveSticker({1, 0, 0}, "star"));
    EXPECT_EQ(recordtest::readRaw(data("sticker.dat.corrupt-1")), junk) << "kept byte for byte";
    EXPECT_EQ(recordtest::readRaw(data("sticker.dat.corrupt")), (recordtest::Bytes{'o', 'l', 'd'}));
    // The new file starts over with the one sticker just saved, as nothing could be recovered from
    // the old one.
    EXPECT_EQ(tw::records::readStickerFile(data("sticker.dat")).value.stickerList.size(), 1u);
    EXPECT_TRUE(run->logs().contains("kept as sticker.dat.corrupt-1"))
        << testing::PrintToString(run->logs().lines());

    // save() without a file writes an empty list that reads back.
    std::filesystem::remove(data("sticker.dat"));
    // A new visit is needed, not just the removal: the controller above still holds the star in
    // its list and would write it back.
    c = visit();
    ASSERT_TRUE(c->save());
    const auto empty = tw::records::readStickerFile(data("sticker.dat"));
    EXPECT_EQ(empty.status, tw::records::FileStatus::Ok);
    EXPECT_TRUE(empty.value.stickerList.empty());
}

TEST_F(StickerControllerTest, SaveStickerRefusesNamesAndPositionsLoadCouldNotUse) {
    auto* c = visit();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        // A std::string and not a char pointer, because the NUL case needs its length of 5: read
        // as a plain C string, the name would end at "cat" and pass as valid.
        std::string sticker;
        tw::Vec3 at;
    } cases[] = {
        {"a path", "../cat", {0, 0, 0}},       {"a folder", "a/cat", {0, 0, 0}},
        {"a back slash", "a\\cat", {0, 0, 0}}, {"a NUL", std::string("cat\0x", 5), {0, 0, 0}},
        {"a line break", "cat\n", {0, 0, 0}},  {"empty", "", {0, 0, 0}},
        {"no number", "cat", {nan, 0, 0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_FALSE(c->saveSticker(k.at, k.sticker));
    }
    // The refusals must come before any write, so seven failed saves leave neither a file nor an
    // entry in the list.
    EXPECT_FALSE(std::filesystem::exists(data("sticker.dat")));
    EXPECT_TRUE(c->masterStickerList.empty());
}

TEST_F(StickerControllerTest, LoadShowsOnlyStickersItCanPlaceAndSaysWhichItSkipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Written straight to the file, since saveSticker() refuses several of these. Of the nine
    // records just the first and the last can be shown, so loading has to carry on past the seven
    // between them.
    StickerData d{{Sticker{0, 1, 1, 0, "cat"}, Sticker{0, 0, 0, 0, "../cat"}, Sticker{0, 0, 0, 0, "a/b"},
                   Sticker{0, 0, 0, 0, "a\\b"}, Sticker{0, 0, 0, 0, std::string("cat\0", 4)},
                   Sticker{0, 0, 0, 0, std::nullopt}, Sticker{0, 0, 0, 0, "dog"},
                   Sticker{0, nan, 0, 0, "star"}, Sticker{0, -1, 2, 0.5f, "star"}}};
    ASSERT_TRUE(tw::records::writeStickerFile(data("sticker.dat"), d));
    auto* c = visit();
    run->logs().clear();
    c->load();
    // Skipped records leave no gaps here: record 9 of the file is the second sticker made.
    const auto made = live(c->loaded());
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->name, "cat(Clone)");
    EXPECT_EQ(made[0]->transform().position(), (tw::Vec3{1, 1, 0}));
    EXPECT_EQ(made[1]->name, "star(Clone)");
    EXPECT_EQ(made[1]->transform().position(), (tw::Vec3{-1, 2, 0.5f}));
    // Log lines count records from 1, so the "../cat" at index 1 is "Sticker 2". The name is
    // judged before the template is looked up: "dog" is a plain name and fails later for want of a
    // template.
    const std::vector<std::string> expected = {
        "Sticker 2 of sticker.dat skipped: its name is not a plain template name",
        "Sticker 3 of sticker.dat skipped: its name is not a plain template name",
        "Sticker 4 of sticker.dat skipped: its name is not a plain template name",
        "Sticker 5 of sticker.dat skipped: its name is not a plain template name",
        "Sticker 6 of sticker.dat skipped: its name is not a plain template name",
        "Sticker 7 of sticker.dat skipped: no template prefabs/dog",
        "Sticker 8 of sticker.dat skipped: its position is not a finite number",
    };
    // Comparing the full list also proves that the two good records log nothing.
    EXPECT_EQ(run->logs().lines(), expected);
}

TEST_F(StickerControllerTest, ABrokenStickerFileMakesLoadLogOneLineAndChangeNothing) {
    const std::string golden = recordtest::goldenText("two_stickers.hex");
    // The cut and edited cases below are all made from this one valid file, so what makes each of
    // them unreadable is the cut or the replaced piece.
    const auto good = recordtest::parseHex(golden);
    const struct {
        const char* name;
        recordtest::Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"cut in the header", {good.begin(), good.begin() + 9}},
        {"cut in a name", {good.begin(), good.begin() + 100}},
        {"cut before the end record", {good.begin(), good.end() - 1}},
        {"a huge string length", recordtest::parseHex(recordtest::replaced(
                                     golden, R"(0b "StickerData")", R"(ff ff ff ff 07 "StickerData")"))},
        {"a huge array length",
         recordtest::parseHex(recordtest::replaced(golden, "07  04 00 00 00  00  01 00 00 00  02 00 00 00",
                                                   "07  04 00 00 00  00  01 00 00 00  ff ff ff 7f"))},
        {"another class", recordtest::parseHex(recordtest::replaced(golden, R"(07 "Sticker"
05 00 00 00)",
                                                                    R"(07 "Stinker"
05 00 00 00)"))},
        {"an unknown record type",
         recordtest::parseHex(recordtest::replaced(golden, "# End: record type 11\n0b", "16 0b"))},
        {"a dangling reference",
         recordtest::parseHex(recordtest::replaced(golden, "09  06 00 00 00", "09  2a 00 00 00"))},
        {"a cycle",
         recordtest::parseHex(recordtest::replaced(
             golden, "09  04 00 00 00            # _items: reference to object 4", "09  03 00 00 00"))},
        {"trailing junk",
         recordtest::parseHex(recordtest::replaced(golden, "# End: record type 11\n0b", "0b 0b"))},
        {"the player file", recordtest::parseHex(recordtest::goldenText("player.hex"))},
    };
    // The golden file names "cat" and "star", which the world has templates for.
    recordtest::writeRaw(data("sticker.dat"), good);
    // This one controller serves all the cases. A good load first gives it two stickers and two
    // list entries, so there is something a failed load could wrongly clear.
    auto* c = visit();
    c->load();
    const auto before = live(c->loaded());
    ASSERT_EQ(before.size(), 2u);
    // A copy, not a reference, so the comparison after each failed load is with the list as it was
    // and not with itself.
    const auto list = c->masterStickerList;
    ASSERT_EQ(list.size(), 2u);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case overwrites the file in place without a new visit, so the state from the good
        // load has to survive twelve failures in a row.
        recordtest::writeRaw(data("sticker.dat"), k.bytes);
        run->logs().clear();
        // Counted before the load to catch objects made halfway through a broken file and then
        // left in the scene, which loaded() alone would not reveal.
        const size_t objects = engine().aliveCount();
        c->load();
        run->frames(1);
        ASSERT_EQ(run->logs().lines().size(), 1u) << testing::PrintToString(run->logs().lines());
        // The search starts and ends at position 0, so this asks whether the line begins with the
        // text. The reason in the brackets differs from case to case and is left open.
        EXPECT_EQ(run->logs().lines()[0].rfind("sticker.dat could not be read (", 0), 0u)
            << run->logs().lines()[0];
        EXPECT_EQ(live(c->loaded()), before);
        EXPECT_EQ(c->masterStickerList, list);
        EXPECT_EQ(engine().aliveCount(), objects);
        EXPECT_EQ(recordtest::readRaw(data("sticker.dat")), k.bytes) << "load never touches the file";
    }
}

TEST_F(StickerControllerTest, OneControllerPerSceneAndANewOneWithTheNextScene) {
    auto* first = visit();
    ASSERT_EQ(tapwise::StickerController::Instance(), first);
    // The second controller must already be marked destroyed when addComponent() returns, before a
    // frame has run.
    auto* second = engine().createObject("Another")->addComponent<tapwise::StickerController>();
    EXPECT_TRUE(second->gameObject().destroyed());
    // The frame gives the rejected copy its chance to start; if it did, there would be a second
    // set of choices and "sticker1" would be counted twice.
    run->frames(1);
    EXPECT_EQ(tapwise::StickerController::Instance(), first);
    EXPECT_EQ(countNamed("sticker1"), 1) << "the copy set up nothing";
    auto* next = visit();
    EXPECT_NE(next, nullptr);
    // The instance has to follow the scene: if the first controller stayed registered, the one in
    // the next scene would be taken for a copy and removed.
    EXPECT_EQ(tapwise::StickerController::Instance(), next);
}

}  // namespace
