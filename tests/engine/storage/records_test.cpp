// The sticker and player record files: the writer's bytes against files
// written out by hand, round trips, the variants of the format the reader
// accepts, and a table of broken and hostile files, each refused whole.
#include "engine/storage/records.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/record_bytes.hpp"

namespace fs = std::filesystem;
using namespace tw::records;
using recordtest::goldenText;
using recordtest::parseHex;
using recordtest::replaced;

namespace {

// Holds the record files to a fixed byte layout from both sides: what the writer emits and what
// the reader takes or refuses. Most cases start from a hex text written by hand, swap one fragment
// for another, turn the result into bytes and decode it, so a row differs from a good file just
// where its name says. Other tests go from values to bytes and back, cut files short, or use real
// files in a temporary folder. The two stickers built here are the values that the hand-written
// sticker file describes, so the two must change together.
StickerData twoStickers() {
    return StickerData{{Sticker{0, 1.5f, -2.f, 0.f, "cat"}, Sticker{0, -3.25f, 1.f, 0.f, "star"}}};
}

TEST(RecordFiles, TheWriterMatchesTheFilesWrittenByHandByteForByte) {
    const auto stickers = encode(twoStickers());
    ASSERT_TRUE(stickers);
    const auto golden = parseHex(goldenText("two_stickers.hex"));
    // Fatal, since the loop indexes both byte lists with one counter. The loop itself is there to
    // name the first differing offset, which comparing the lists whole would not point out.
    ASSERT_EQ(golden.size(), stickers->size());
    for (size_t i = 0; i < golden.size(); ++i)
        ASSERT_EQ(golden[i], (*stickers)[i]) << "first difference at " << i;

    const auto player = encode(PlayerData{2.5f, 4});
    EXPECT_EQ(player, parseHex(goldenText("player.hex")));

    // And the hand-written files read back as what they describe.
    auto readStickers = decodeStickerData(golden);
    ASSERT_TRUE(readStickers) << readStickers.error;
    // Reading the hand-written bytes, not the writer's, keeps one mistake made in both writer and
    // reader from cancelling out.
    EXPECT_EQ(*readStickers.value, twoStickers());
    auto readPlayer = decodePlayerData(parseHex(goldenText("player.hex")));
    ASSERT_TRUE(readPlayer) << readPlayer.error;
    EXPECT_EQ(readPlayer.value->health, 2.5f);
    EXPECT_EQ(readPlayer.value->level, 4);
}

TEST(RecordFiles, RoundTripsKeepEveryValue) {
    // The rows aim at edges of the encoding. A name of 300 bytes needs a two-byte length, as
    // lengths carry seven bits per byte: 300 = 2 * 128 + 44, stored as ac 02. The floats include a
    // negative zero and 1e-40, which is below the smallest normal float. The last row mixes a
    // repeated name with a null one in between.
    const struct {
        const char* name;
        StickerData data;
    } cases[] = {
        {"no stickers", {}},
        {"a null name", {{Sticker{0, 1, 2, 3, std::nullopt}}}},
        {"an empty name and a set number", {{Sticker{-7, 0, 0, 0, ""}}}},
        {"UTF-8 beyond ASCII", {{Sticker{0, 1, 1, 1, "\xc3\xa9toile \xe2\x98\x85 \xf0\x9f\x90\xb1"}}}},
        {"a name whose length takes two bytes", {{Sticker{0, 0, 0, 0, std::string(300, 'a')}}}},
        {"the longest name", {{Sticker{0, 0, 0, 0, std::string(kMaxStringBytes, 'z')}}}},
        {"extreme floats",
         {{Sticker{INT_MIN, FLT_MAX, -FLT_MIN, -0.f, "x"}, Sticker{INT_MAX, 1e-40f, 0, 0, "y"}}}},
        {"equal names, written once",
         {{Sticker{0, 1, 0, 0, "cat"}, Sticker{0, 2, 0, 0, std::nullopt}, Sticker{0, 3, 0, 0, "cat"},
           Sticker{0, 4, 0, 0, "cat"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = encode(c.data);
        ASSERT_TRUE(bytes);
        const auto back = decodeStickerData(*bytes);
        ASSERT_TRUE(back) << back.error;
        EXPECT_EQ(*back.value, c.data);
        // Bytes show what comparing floats can hide: -0.f equals 0.f but has another sign bit.
        EXPECT_EQ(encode(*back.value), bytes) << "what was read writes the same bytes again";
    }

    // A name used again costs a reference, not a second copy.
    const std::string longName(1000, 'n');
    const auto once = encode(StickerData{{Sticker{0, 0, 0, 0, longName}}});
    const auto twice = encode(StickerData{{Sticker{0, 0, 0, 0, longName}, Sticker{0, 0, 0, 0, longName}}});
    ASSERT_TRUE(once && twice);
    // The second sticker may add less than 100 bytes, while a second copy of its name alone would
    // add 1000.
    EXPECT_LT(twice->size(), once->size() + 100);

    // The player record of the settings example, and the ends of its ranges.
    for (const PlayerData p : {PlayerData{2.5f, 4}, PlayerData{-FLT_MAX, INT_MIN}, PlayerData{0, INT_MAX}}) {
        const auto back = decodePlayerData(encode(p));
        ASSERT_TRUE(back) << back.error;
        EXPECT_EQ(*back.value, p);
    }
}

TEST(RecordFiles, TheWriterRefusesWhatCouldNotBeReadBack) {
    std::string why;
    // One byte past the longest name, which the round trip above still accepts.
    EXPECT_FALSE(encode(StickerData{{Sticker{0, 0, 0, 0, std::string(kMaxStringBytes + 1, 'a')}}}, &why));
    EXPECT_NE(why.find("longer than"), std::string::npos) << why;
    // c3 opens a two-byte character, and 28 is not a byte that can continue it.
    EXPECT_FALSE(encode(StickerData{{Sticker{0, 0, 0, 0, std::string("\xc3\x28")}}}, &why));
    EXPECT_NE(why.find("UTF-8"), std::string::npos) << why;
    StickerData many;
    // One sticker more than the limit. The same list is cut back to exactly the limit below, so
    // both sides of the edge are tried.
    many.stickerList.resize(static_cast<size_t>(kMaxArrayLength) + 1, Sticker{0, 0, 0, 0, "a"});
    EXPECT_FALSE(encode(many, &why));
    EXPECT_NE(why.find("more than"), std::string::npos) << why;
    many.stickerList.resize(static_cast<size_t>(kMaxArrayLength));
    const auto most = encode(many);
    ASSERT_TRUE(most) << "the most the reader takes is written";
    const auto back = decodeStickerData(*most);
    ASSERT_TRUE(back) << back.error;
    // Writer and reader have to agree on this limit, or the program could save a file that it
    // refuses at the next start.
    EXPECT_EQ(back.value->stickerList.size(), many.stickerList.size());
}

TEST(RecordFiles, LibraryNamesAreWrittenAsGivenAndReadBack) {
    // Two different names, then one name shared by both roles, and in the loop two empty names,
    // which are valid too.
    const Libraries two{"PeerData, Version=2.3.0.0", "PeerStickers, Version=2.3.0.0"};
    const Libraries one{"RecordPeer", "RecordPeer"};
    for (const Libraries& libraries : {two, one, Libraries{"", ""}}) {
        SCOPED_TRACE(libraries.records + " / " + libraries.sticker);
        std::string why;
        const auto bytes = encode(twoStickers(), libraries, &why);
        ASSERT_TRUE(bytes) << why;
        const auto back = decodeStickerData(*bytes);
        ASSERT_TRUE(back) << back.error;
        EXPECT_EQ(*back.value, twoStickers());
        EXPECT_EQ(back.libraries, libraries);
        // Encoding under the names just read has to give the same file, so loading and saving does
        // not rename the libraries in it.
        EXPECT_EQ(encode(*back.value, back.libraries), bytes);
    }
    EXPECT_EQ(encode(twoStickers(), Libraries{}), encode(twoStickers())) << "a new file's names";

    // A player file holds no sticker class, so the second name has no place in it, and the check
    // below looks at the first name alone.
    const auto player = encode(PlayerData{2.5f, 4}, Libraries{"RecordPeer", "ignored"});
    ASSERT_TRUE(player);
    const auto readPlayer = decodePlayerData(*player);
    ASSERT_TRUE(readPlayer) << readPlayer.error;
    EXPECT_EQ(readPlayer.libraries.records, "RecordPeer");

    // Names that would not read back are not written.
    std::string why;
    EXPECT_FALSE(encode(twoStickers(), Libraries{"\xc3\x28", "B"}, &why));
    EXPECT_NE(why.find("UTF-8"), std::string::npos) << why;
    // The library name by itself is within the limit by 10 bytes. The list's class name contains
    // it along with more than 10 bytes of other text, so that longer string is the one that goes
    // past the limit.
    EXPECT_FALSE(encode(twoStickers(), Libraries{"A", std::string(kMaxStringBytes - 10, 'b')}, &why));
    EXPECT_NE(why.find("list's class name"), std::string::npos) << why;
    EXPECT_FALSE(encode(PlayerData{}, Libraries{std::string(kMaxStringBytes + 1, 'p'), ""}));
}

// Different bytes may describe the same stickers, and the reader has to give the same result for
// them. Each row rewrites part of the good file in another permitted form and states the names
// expected from it.
TEST(RecordFiles, TheReaderAcceptsOtherWaysOfWritingTheSameGraph) {
    const std::string golden = goldenText("two_stickers.hex");
    // These fragments repeat the hand-written file's text exactly, double spaces included, because
    // the rows find their place by matching it. Changing the layout of that file means changing
    // them too.
    const std::string firstName = R"(06  07 00 00 00  03 "cat")";
    const std::string secondName = R"(06  08 00 00 00  04 "star")";
    // In order: record type 7, object id 4, array kind 0, rank 1 and length 2. Numbers are
    // little-endian, so the rows alter the length in its last four bytes.
    const std::string arrayHead = "07  04 00 00 00  00  01 00 00 00  02 00 00 00";
    const std::string lastElement = "09  06 00 00 00";
    // The note is part of the fragment because 0b alone is ambiguous: it is also the length byte
    // in front of "StickerData".
    const std::string end = "# End: record type 11\n0b";
    // The note singles out this number, since the same four bytes also stand for the array length
    // and for a library id.
    const std::string size = "02 00 00 00                # _size 2";
    const std::string stickerListRef = "09  03 00 00 00            # stickerList: reference to object 3";
    // Where the array is longer, the nulls behind the two stickers must fill it exactly. 0d takes
    // a one-byte count: length 4 is 2 stickers and 0d 02. 0e takes a 32-bit count: length 0x28 =
    // 40 is 2 stickers and 0x26 = 38 nulls. The longest array, 0x4000 = 16384, leaves 0x3ffe =
    // 16382.
    const struct {
        const char* name;
        std::string hex;
        std::vector<std::optional<std::string>> names;
        // Counts nulls inside _size and not the spare ones behind it. With length 8, two stickers,
        // six nulls and _size 5, the places 2 to 4 are skipped, which makes 3.
        int32_t nullsSkipped = 0;
    } cases[] = {
        {"the second name a reference to the first",
         replaced(golden, secondName, "09  07 00 00 00"),
         {"cat", "cat"}},
        {"a null name", replaced(golden, firstName, "0a"), {std::nullopt, "star"}},
        {"spare capacity as a run of nulls",
         replaced(replaced(golden, arrayHead, "07  04 00 00 00  00  01 00 00 00  04 00 00 00"), lastElement,
                  lastElement + " 0d 02"),
         {"cat", "star"}},
        {"spare capacity as single nulls",
         replaced(replaced(golden, arrayHead, "07  04 00 00 00  00  01 00 00 00  05 00 00 00"), lastElement,
                  lastElement + " 0a 0a 0a"),
         {"cat", "star"}},
        {"spare capacity as a run with a 32-bit count",
         replaced(replaced(golden, arrayHead, "07  04 00 00 00  00  01 00 00 00  28 00 00 00"), lastElement,
                  lastElement + " 0e 26 00 00 00"),
         {"cat", "star"}},
        {"a name whose string record comes later",
         replaced(replaced(golden, firstName, "09  09 00 00 00"), end, R"(06 09 00 00 00 03 "owl" 0b)"),
         {"owl", "star"}},
        {"a library record in front of a member value",
         replaced(golden, firstName, "0c 0a 00 00 00 01 \"L\" " + firstName),
         {"cat", "star"}},
        {"the longest array, its tail one run of nulls",
         replaced(replaced(golden, arrayHead, "07  04 00 00 00  00  01 00 00 00  00 40 00 00"), lastElement,
                  lastElement + " 0e fe 3f 00 00"),
         {"cat", "star"}},
        {"a null element inside _size",
         replaced(replaced(replaced(golden, arrayHead, "07  04 00 00 00  00  01 00 00 00  03 00 00 00"),
                           lastElement, "0a " + lastElement),
                  size, "03 00 00 00"),
         {"cat", "star"},
         1},
        {"a run of nulls inside _size and past it",
         replaced(replaced(replaced(golden, arrayHead, "07  04 00 00 00  00  01 00 00 00  08 00 00 00"),
                           lastElement, lastElement + " 0d 06"),
                  size, "05 00 00 00"),
         {"cat", "star"},
         3},
        {"a null stickerList", replaced(golden, stickerListRef, "0a"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = decodeStickerData(parseHex(c.hex));
        ASSERT_TRUE(read) << read.error;
        // Fatal, because the next line indexes the list by the expected names.
        ASSERT_EQ(read.value->stickerList.size(), c.names.size());
        for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(read.value->stickerList[i].name, c.names[i]);
        // A null list has no second sticker to look at. In the other rows its position shows that
        // the reader was still in step after the altered bytes.
        if (c.names.size() == 2) {
            EXPECT_EQ(read.value->stickerList[1].locationX, -3.25f);
        }
        EXPECT_EQ(read.nullsSkipped, c.nullsSkipped);
        // Holds for the row with the extra library "L" as well: no class refers to it, so it must
        // not replace a name that is used.
        EXPECT_EQ(read.libraries, Libraries{});
    }
}

// Builds the row with 10001 references to one sticker, which passes the limit on elements without
// needing that many objects.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Each row damages the good file in one respect and expects no value at all, not the stickers read
// up to that point. Where a count is changed, related counts are often adjusted with it, so that
// the check under test is the one that answers.
TEST(RecordFiles, BrokenAndHostileStickerFilesAreRefusedWhole) {
    const std::string golden = goldenText("two_stickers.hex");
    // After the type byte come the root's id 1, the header id -1, and the version as 1 and 0. The
    // rows below change the root id to 3 and the first version number to 2.
    const std::string header = "00  01 00 00 00  ff ff ff ff  01 00 00 00  00 00 00 00";
    const std::string arrayHead = "07  04 00 00 00  00  01 00 00 00  02 00 00 00";
    const std::string end = "# End: record type 11\n0b";
    const std::string size = "02 00 00 00                # _size 2";
    // Record type 1, its own id 6, then 5, the id of the earlier object whose class description it
    // reuses. Rows below break the two ids separately.
    const std::string secondSticker = "01  06 00 00 00  05 00 00 00";
    const std::string stickerListRef = "09  03 00 00 00            # stickerList: reference to object 3";
    const std::string itemsRef = "09  04 00 00 00            # _items: reference to object 4";
    // Lengths past a limit are built to miss it narrowly. An array of 0x4001 = 16385 gets 2
    // stickers and 0x3fff = 16383 nulls, so it is complete and just one too long. 0x2711 = 10001
    // is one more than the most stickers. The string length 81 20 means 1 + 32 * 128 = 4097, and
    // c8 01 means 72 + 128 = 200.
    const struct {
        const char* name;
        std::string hex;
        // Ties the row to its own check: a file refused for some other fault fails the test, even
        // though it was refused.
        const char* why;  // a part of the reason given
    } cases[] = {
        {"another class name", replaced(golden, R"(0b "StickerData")", R"(0b "StickerDatA")"),
         "has no place here"},
        {"the player class", replaced(golden, R"(0b "StickerData")", R"(0a "PlayerData")"),
         "has no place here"},
        {"another member name", replaced(golden, R"(09 "locationX")", R"(09 "locationx")"),
         "a member name of Sticker"},
        {"members in another order",
         replaced(golden, "09 \"locationX\"\n09 \"locationY\"", "09 \"locationY\"\n09 \"locationX\""),
         "a member name of Sticker"},
        {"a member fewer", replaced(golden, "05 00 00 00                # five members", "04 00 00 00"),
         "has 4 members"},
        {"a member of another primitive type", replaced(golden, "08 0b 0b 0b", "08 0b 06 0b"),
         "the primitive type of locationY"},
        {"the name as an object", replaced(golden, "00 00 00 00 01             #", "00 00 00 00 02 #"),
         "the member type of name"},
        {"_items of another class", replaced(golden, R"(09 "Sticker[]")", R"(09 "Stone[]!!")"),
         "the class of _items"},
        {"a list of another class",
         replaced(golden,
                  "03                         # member type: system class ...\n6c "
                  "\"System.Collections.Generic.List`1[[Sticker,",
                  "03\n6a \"System.Collections.Generic.List`1[[Stone,"),
         "is not a list of Sticker"},
        {"an unknown record type", replaced(golden, end, "16 0b"), "record type 22 has no place here"},
        {"a record type these files do not use", replaced(golden, end, "03 0b"),
         "record type 3 has no place here"},
        {"a second header", replaced(golden, end, header + " 0b"), "record type 0 has no place here"},
        {"a dangling reference", replaced(golden, "09  06 00 00 00", "09  2a 00 00 00"),
         "which no record has"},
        {"a reference to a string where a Sticker belongs",
         replaced(golden, "09  06 00 00 00", "09  07 00 00 00"), "a record of another kind"},
        {"a list that holds itself", replaced(golden, itemsRef, "09  03 00 00 00"),
         "a record of another kind"},
        {"stickerList the root itself", replaced(golden, stickerListRef, "09  01 00 00 00"),
         "a record of another kind"},
        {"a reference to id 0", replaced(golden, "09  06 00 00 00", "09  00 00 00 00"), "reference to id 0"},
        {"a null _items", replaced(golden, itemsRef, "0a"), "needs a reference"},
        {"the list inline in StickerData", replaced(golden, stickerListRef, "04"), "needs a reference"},
        {"an object where the name belongs", replaced(golden, R"(06  07 00 00 00  03 "cat")", "07"),
         "needs a string"},
        {"trailing junk", replaced(golden, end, "0b 00"), "after the end record"},
        {"no end record", replaced(golden, end, ""), "ends in the middle"},
        {"a huge string length", replaced(golden, R"(0b "StickerData")", R"(ff ff ff ff 07 "StickerData")"),
         "longer than 4096"},
        {"a string length past 31 bits",
         replaced(golden, R"(0b "StickerData")", R"(ff ff ff ff ff 01 "StickerData")"),
         "does not fit 31 bits"},
        {"a string of 4097 bytes",
         replaced(golden, R"(0b "StickerData")", "81 20 \"" + std::string(4097, 'S') + "\""),
         "longer than 4096"},
        {"a name that is not UTF-8", replaced(golden, R"(03 "cat")", "03 63 c3 28"), "not valid UTF-8"},
        {"a name with a UTF-16 surrogate", replaced(golden, R"(03 "cat")", "03 ed a0 80"), "not valid UTF-8"},
        {"a huge array length", replaced(golden, arrayHead, "07  04 00 00 00  00  01 00 00 00  ff ff ff 7f"),
         "outside 0..16384"},
        {"a negative array length",
         replaced(golden, arrayHead, "07  04 00 00 00  00  01 00 00 00  fe ff ff ff"), "outside 0..16384"},
        {"an array one longer than the longest",
         replaced(replaced(golden, arrayHead, "07  04 00 00 00  00  01 00 00 00  01 40 00 00"),
                  "09  06 00 00 00", "09  06 00 00 00 0e ff 3f 00 00"),
         "outside 0..16384"},
        {"an array longer than the bytes left",
         replaced(golden, arrayHead, "07  04 00 00 00  00  01 00 00 00  0f 27 00 00"),
         "record type 5 in an array of Sticker"},
        {"_size past the most placements",
         replaced(replaced(replaced(golden, arrayHead, "07  04 00 00 00  00  01 00 00 00  00 40 00 00"),
                           "09  06 00 00 00", "09  06 00 00 00 0e fe 3f 00 00"),
                  size, "11 27 00 00"),
         "_size 10001 is more than 10000"},
        {"more elements than the most placements",
         replaced(replaced(replaced(golden, arrayHead, "07  04 00 00 00  00  01 00 00 00  11 27 00 00"),
                           "09  05 00 00 00            # element 0: reference to object 5\n"
                           "09  06 00 00 00            # element 1: reference to object 6",
                           repeated("09 05 00 00 00 ", 10001)),
                  size, "11 27 00 00"),
         "more than 10000 elements of an array are not null"},
        {"an array of Sticker from another library",
         replaced(replaced(golden, arrayHead, "0c 0a 00 00 00 01 \"X\" " + arrayHead),
                  "04  07 \"Sticker\"  02 00 00 00", "04  07 \"Sticker\"  0a 00 00 00"),
         "Sticker is named with classes from two libraries"},
        {"an array of rank 2", replaced(golden, arrayHead, "07  04 00 00 00  00  02 00 00 00  02 00 00 00"),
         "rank 2"},
        {"an array with lower bounds",
         replaced(golden, arrayHead, "07  04 00 00 00  03  01 00 00 00  02 00 00 00"), "the array kind"},
        {"an array longer than its elements",
         replaced(golden, arrayHead, "07  04 00 00 00  00  01 00 00 00  03 00 00 00"),
         "in an array of Sticker"},
        {"more nulls than elements left",
         replaced(replaced(golden, arrayHead, "07  04 00 00 00  00  01 00 00 00  03 00 00 00"),
                  "09  06 00 00 00", "09  06 00 00 00 0d 02"),
         "2 nulls where 1 elements are left"},
        {"a run of no nulls",
         replaced(replaced(golden, arrayHead, "07  04 00 00 00  00  01 00 00 00  03 00 00 00"),
                  "09  06 00 00 00", "09  06 00 00 00 0d 00"),
         "0 nulls"},
        {"_size past its array", replaced(golden, size, "03 00 00 00"), "outside its array"},
        {"a negative _size", replaced(golden, size, "ff ff ff ff"), "outside its array"},
        {"an element past _size", replaced(golden, size, "01 00 00 00"), "past _size"},
        {"an id used twice", replaced(golden, secondSticker, "01  05 00 00 00  05 00 00 00"), "used twice"},
        {"a library id used as an object id", replaced(golden, secondSticker, "01  02 00 00 00  05 00 00 00"),
         "used twice"},
        {"a negative id", replaced(golden, secondSticker, "01  fa ff ff ff  05 00 00 00"), "not positive"},
        {"class metadata nobody gave", replaced(golden, secondSticker, "01  06 00 00 00  2a 00 00 00"),
         "not defined before"},
        {"an undefined library",
         replaced(golden, "02 00 00 00                # StickerData's library id", "09 00 00 00"),
         "library 9 is not defined before"},
        {"classes from two libraries",
         replaced(replaced(golden, "# First Sticker", "0c 0a 00 00 00 01 \"X\"\n#"),
                  "02 00 00 00                # Sticker's library id", "0a 00 00 00"),
         "two libraries"},
        {"another format version",
         replaced(golden, header, "00  01 00 00 00  ff ff ff ff  02 00 00 00  00 00 00 00"),
         "format version 2.0"},
        {"the root a list",
         replaced(golden, header, "00  03 00 00 00  ff ff ff ff  01 00 00 00  00 00 00 00"),
         "the root refers to id 3, a record of another kind"},
        {"no header", replaced(golden, header, "0c"), "the first record type is 12"},
        {"the player file", goldenText("player.hex"), "has no place here"},
        {"a class name that breaks the line",
         replaced(golden, R"(0b "StickerData")", "0d \"Sticker\nDat\ta\""),
         "class \"Sticker?Dat?a\" has no place here"},
        {"a long class name",
         replaced(golden, R"(0b "StickerData")", "c8 01 \"" + std::string(200, 'C') + "\""),
         "CCC...\" has no place here"},
    };
    // No fatal check is used in this loop, so one failing row does not hide the rows after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = decodeStickerData(parseHex(c.hex));
        EXPECT_FALSE(read);
        EXPECT_NE(read.error.find(c.why), std::string::npos) << read.error;
        // The reason is one short line of plain text, whatever the file held.
        EXPECT_LT(read.error.size(), 200u) << read.error;
        // Works whether char is signed or not: a byte of 0x80 or more is either negative and below
        // 0x20, or above the upper bound. Line breaks and tabs from the file fall below 0x20,
        // which is why the broken class name is expected with question marks.
        for (char ch : read.error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << read.error;
    }
}

// The player reader knows a single class with two members, so even well-formed arrays and lists
// are refused, the array of length 0 included.
TEST(RecordFiles, BrokenPlayerFilesAreRefusedWhole) {
    const std::string golden = goldenText("player.hex");
    // Rows that add a record put it in front of the closing 0b, so the file still ends properly
    // and the added record is the one fault.
    const std::string end = "# End: record type 11\n0b";
    // In the type codes 0b 08, the first belongs to health and the second to level. Writing 08
    // twice makes both integers, and the message has to name health.
    const struct {
        const char* name;
        std::string hex;
        const char* why;
    } cases[] = {
        {"health as an integer", replaced(golden, "0b 08", "08 08"), "the primitive type of health"},
        {"members swapped", replaced(golden, "06 \"health\"\n05 \"level\"", "05 \"level\"\n06 \"health\""),
         "a member name of PlayerData"},
        {"the sticker class", replaced(golden, R"(0a "PlayerData")", R"(0b "StickerData")"),
         "has no place here"},
        {"an array", replaced(golden, end, "07 03 00 00 00 00 01 00 00 00 00 00 00 00 0b"),
         "an array has no place"},
        {"a list", replaced(golden, end, "04 03 00 00 00 01 \"L\" 0b"), "has no place here"},
        {"trailing junk", replaced(golden, end, "0b 0b"), "after the end record"},
        {"the sticker file", goldenText("two_stickers.hex"), "has no place here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = decodePlayerData(parseHex(c.hex));
        EXPECT_FALSE(read);
        EXPECT_NE(read.error.find(c.why), std::string::npos) << read.error;
    }
}

// The cuts run from the empty file to one that lacks just its last byte, the end record. That last
// cut holds every sticker complete and must still be refused, so the reader cannot stop once it
// has the values it wants.
TEST(RecordFiles, AFileCutAtAnyOffsetIsRefused) {
    const auto stickers = parseHex(goldenText("two_stickers.hex"));
    for (size_t n = 0; n < stickers.size(); ++n) {
        // A view of the first n bytes of one buffer, so trying every length copies nothing here.
        const auto read = decodeStickerData(std::span(stickers).first(n));
        EXPECT_FALSE(read) << "cut after " << n << " bytes";
    }
    const auto player = parseHex(goldenText("player.hex"));
    for (size_t n = 0; n < player.size(); ++n)
        EXPECT_FALSE(decodePlayerData(std::span(player).first(n))) << "cut after " << n << " bytes";
}

// Gives each test a folder path made from the process id and the test's name. The path can be set
// in the member's initializer because the test framework builds a new fixture object for each test
// while that test is current. Setup removes the folder and does not create it, so a test starts
// with no folder at all.
class RecordFileOnDisk : public ::testing::Test {
  protected:
    fs::path dir =
        fs::temp_directory_path() / ("tapwise-records-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(RecordFileOnDisk, FilesAreReadWithinTheCapAndWrittenWhole) {
    const fs::path file = dir / "sticker.dat";
    // Not even the folder exists yet, and that still counts as missing, not broken.
    EXPECT_EQ(readStickerFile(file).status, FileStatus::Missing);
    EXPECT_EQ(readPlayerFile(dir / "playerInfo.dat").status, FileStatus::Missing);

    // Succeeds without anyone having made the folder, so the writer has to create it.
    ASSERT_TRUE(writeStickerFile(file, twoStickers()));
    auto read = readStickerFile(file);
    ASSERT_EQ(read.status, FileStatus::Ok) << read.error;
    EXPECT_EQ(read.value, twoStickers());
    // The temporary file beside the target must be gone once the write has succeeded.
    EXPECT_FALSE(fs::exists(dir / "sticker.dat.tmp"));
    ASSERT_TRUE(writePlayerFile(dir / "playerInfo.dat", PlayerData{2.5f, 4}));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(readPlayerFile(dir / "playerInfo.dat").value, (PlayerData{2.5f, 4}));

    // A valid file padded past the cap is refused unread; at the cap it is judged by its content.
    auto big = recordtest::readRaw(file);
    // One byte over the cap, filled with zeros behind the valid content.
    big.resize(kMaxFileBytes + 1, 0);
    recordtest::writeRaw(file, big);
    read = readStickerFile(file);
    EXPECT_EQ(read.status, FileStatus::Broken);
    EXPECT_NE(read.error.find("larger than"), std::string::npos) << read.error;
    // Dropping a single byte brings the file to exactly the cap. Now it is read, and the zeros
    // behind its end record are the reason for refusing it.
    big.resize(kMaxFileBytes);
    recordtest::writeRaw(file, big);
    read = readStickerFile(file);
    EXPECT_EQ(read.status, FileStatus::Broken);
    EXPECT_NE(read.error.find("after the end record"), std::string::npos) << read.error;

    // Something that is not a file is broken, not missing, so nobody writes over it.
    fs::remove(file);
    // The child makes the folder non-empty, so neither a rename over it nor a plain remove could
    // take it away.
    fs::create_directories(file / "inside");
    EXPECT_EQ(readStickerFile(file).status, FileStatus::Broken);
    std::string why;
    EXPECT_FALSE(writeStickerFile(file, twoStickers(), &why));
    // A refused write must leave what was there in place, not just return false.
    EXPECT_TRUE(fs::is_directory(file / "inside"));
}

TEST(RecordFiles, Utf8IsCheckedStrictly) {
    // The text is a string and not a pointer, so the row with a NUL keeps its three bytes. The
    // pairs sit on either side of a boundary: f4 8f bf bf is the last code point and f4 90 80 80
    // would be the next. The f8 row is a five-byte form, which UTF-8 does not have.
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\xc3\xa9", true},
        {"\xe2\x82\xac", true},
        {"\xf4\x8f\xbf\xbf", true},   // U+10FFFF
        {"\x80", false},              // a lone continuation byte
        {"\xc3", false},              // cut
        {"\xc0\xaf", false},          // overlong '/'
        {"\xe0\x80\xaf", false},      // overlong '/'
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\xf8\x88\x80\x80\x80", false},
        {std::string("a\0b", 3), true},  // a NUL is UTF-8; callers that mind check for it
    };
    // The printer escapes bytes that cannot be shown, so a failing row can be told from the
    // others.
    for (const auto& c : cases) EXPECT_EQ(validUtf8(c.text), c.valid) << testing::PrintToString(c.text);
}

}  // namespace
