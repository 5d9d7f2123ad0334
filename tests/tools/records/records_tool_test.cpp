// tapwise-records: a good file printed as JSON on stdout (exit 0), a refused
// or missing file said on stderr with nothing on stdout (exit 1); the file is
// never written. Both in-process and as the built program.
#include "tools/records/records_tool.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "tests/support/record_bytes.hpp"

namespace fs = std::filesystem;
using namespace tw::records;

namespace {

// kPeer lies in the source tree, so the tests only read from it or copy out of it; whatever they
// change goes into the fixture's own folder.
const fs::path kPeer = fs::path(TAPWISE_SOURCE_DIR) / "tests/engine/storage/fixtures/peer";
const fs::path kTool = fs::path(TAPWISE_BINARY_DIR) / "tools/records/tapwise-records";

// Filled both by show(), in-process, and by the run lambda for the built program, so both kinds of
// test check the same three things.
struct Shown {
    int status;
    std::string out, err;
};

// String streams take the place of stdout and stderr, so a test can compare each one exactly
// without starting a process.
Shown show(const fs::path& file) {
    std::ostringstream out, err;
    const int status = showRecordFile(file, out, err);
    return {status, out.str(), err.str()};
}

class RecordsTool : public ::testing::Test {
  protected:
    // The initializer runs when the fixture is constructed, while its test is already the current
    // one. The process id and the test name keep tests running in parallel out of each other's
    // folders.
    fs::path dir =
        fs::temp_directory_path() / ("tapwise-records-tool-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST(RecordsJson, FloatsAreShortestAndTheOnesJsonLacksAreStrings) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        const char* json;
    } cases[] = {
        {1.5f, "1.5"},
        {-2.f, "-2"},
        {0.f, "0"},
        {-0.f, "-0"},
        {0.1f, "0.1"},
        {FLT_MAX, "3.4028235e+38"},
        {FLT_TRUE_MIN, "1e-45"},
        {nan, "\"NaN\""},
        {inf, "\"Infinity\""},
        {-inf, "\"-Infinity\""},
    };
    // Shortest means the fewest digits that read back as the same float: 0.1f gives 0.1 rather
    // than 0.100000001, and the smallest subnormal, about 1.4e-45, needs only 1e-45.
    for (const auto& c : cases) EXPECT_EQ(jsonFloat(c.value), c.json) << c.value;
    EXPECT_EQ(jsonString("a\"b\\c\n\x01\xc3\xa9"), "\"a\\\"b\\\\c\\u000a\\u0001\xc3\xa9\"");
    EXPECT_EQ(toJson(PlayerData{2.5f, 4}), R"({"health": 2.5, "level": 4})");
    EXPECT_EQ(toJson(StickerData{}), R"({"stickerList": []})");
    // A name that is not set prints as a bare null, which keeps it apart from a sticker whose name
    // is the text "null".
    EXPECT_EQ(toJson(StickerData{{{0, 1.5f, -2.f, 0.f, "cat"}, {3, 0.1f, nan, -inf, std::nullopt}}}),
              R"({"stickerList": [{"stickerNumber": 0, "locationX": 1.5, "locationY": -2, "locationZ": 0, )"
              R"("name": "cat"}, {"stickerNumber": 3, "locationX": 0.1, "locationY": "NaN", )"
              R"("locationZ": "-Infinity", "name": null}]})");
}

TEST_F(RecordsTool, GoodFilesArePrintedAsJsonAndNothingIsWritten) {
    // The peer's files: what is printed parses as JSON and holds the file's records.
    for (const char* name : {"stickers_10000.dat", "nan_inf.dat", "non_ascii.dat", "null_element.dat"}) {
        SCOPED_TRACE(name);
        const fs::path file = dir / name;
        fs::copy_file(kPeer / name, file);
        const auto before = recordtest::readRaw(file);
        // The time is compared as well as the bytes, because a rewrite with identical content
        // would leave the bytes equal.
        const auto time = fs::last_write_time(file);
        const auto shown = show(file);
        EXPECT_EQ(shown.status, 0) << shown.err;
        const auto j = nlohmann::json::parse(shown.out);
        const auto read = readStickerFile(file);
        ASSERT_EQ(j.at("stickerList").size(), read.value.stickerList.size());
        EXPECT_EQ(shown.out, toJson(read.value) + "\n");
        EXPECT_EQ(recordtest::readRaw(file), before);
        EXPECT_EQ(fs::last_write_time(file), time);
        // A count of one also catches a temporary or backup file left beside the input; the remove
        // below makes the count hold for the next name.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
        fs::remove(file);
    }
    // A null element is left out and said on stderr; the exit is still 0.
    const auto nulls = show(kPeer / "null_element.dat");
    EXPECT_EQ(nulls.status, 0);
    EXPECT_NE(nulls.err.find("1 null element(s) of stickerList skipped"), std::string::npos) << nulls.err;

    const auto player = show(kPeer / "player_nan.dat");
    EXPECT_EQ(player.status, 0) << player.err;
    EXPECT_EQ(player.out, "{\"health\": \"NaN\", \"level\": -2147483648}\n");
    EXPECT_EQ(player.err, "");
}

TEST_F(RecordsTool, RefusedAndMissingFilesSayWhyOnStderrOnly) {
    const auto sticker = recordtest::readRaw(kPeer / "stickers_2.dat");
    const auto player = recordtest::readRaw(kPeer / "player.dat");
    auto cut = sticker;
    // The refusal names offset 243, which is before the cut at 300, so the offset is not simply
    // where the bytes run out.
    cut.resize(300);
    auto badPlayer = player;
    // 0x0a is the "record type 10" of the expected message, and offset 134 is the last byte,
    // counted from zero.
    badPlayer.back() = 0x0a;  // no end record
    auto huge = sticker;
    // One byte over the limit, 1048576 + 1 = 1048577, is the smallest size that must be refused.
    huge.resize(kMaxFileBytes + 1, 0);
    const struct {
        const char* name;
        recordtest::Bytes bytes;
        const char* why;
    } cases[] = {
        {"cut.dat", cut, "refused: offset 243: ends in the middle of a record"},
        {"player-broken.dat", badPlayer, "refused: offset 134: record type 10 has no place here"},
        {"empty.dat", {}, "refused: offset 0: ends in the middle of a record"},
        {"huge.dat", huge, "refused: too large: 1048577 bytes, larger than the 1048576 bytes it may have"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recordtest::writeRaw(dir / c.name, c.bytes);
        const auto shown = show(dir / c.name);
        EXPECT_EQ(shown.status, 1);
        EXPECT_EQ(shown.out, "");
        EXPECT_EQ(shown.err, "tapwise-records: " + (dir / c.name).string() + ": " + c.why + "\n");
        EXPECT_EQ(recordtest::readRaw(dir / c.name), c.bytes) << "left as it was";
    }
    const auto missing = show(dir / "none.dat");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "tapwise-records: " + (dir / "none.dat").string() + ": no such file\n");
    // Asking for a missing file must not create it, as opening it for writing would.
    EXPECT_FALSE(fs::exists(dir / "none.dat"));
}

// Goes through a shell to see what show() cannot: the real exit status and what reaches each of
// the process's own streams.
TEST_F(RecordsTool, TheBuiltProgramKeepsItsStreamsApart) {
    ASSERT_TRUE(fs::exists(kTool)) << kTool;
    recordtest::Bytes cut = recordtest::readRaw(kPeer / "stickers_2.dat");
    cut.resize(300);
    recordtest::writeRaw(dir / "cut.dat", cut);
    // The text of args goes into the shell line as it is, so an empty string means no argument at
    // all. Each call truncates out and err, so nothing carries over from the run before.
    const auto run = [&](const std::string& args) {
        const std::string command =
            kTool.string() + " " + args + " >" + (dir / "out").string() + " 2>" + (dir / "err").string();
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code: on Linux an exit of 2 arrives as
        // 512. The -1 matches no status expected below.
        Shown s{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}, {}};
        std::stringstream out, err;
        // Inserting an empty file sets the fail bit of the receiving stream, so each file has a
        // stream of its own; str() still gives "" then.
        out << std::ifstream(dir / "out").rdbuf();
        err << std::ifstream(dir / "err").rdbuf();
        s.out = out.str();
        s.err = err.str();
        return s;
    };
    const auto good = run((kPeer / "stickers_2.dat").string());
    EXPECT_EQ(good.status, 0);
    // Both stickers have number 0 and both are printed: the number is not a key, and repeats are
    // kept in file order.
    EXPECT_EQ(good.out, R"({"stickerList": [{"stickerNumber": 0, "locationX": 1.5, "locationY": -2, )"
                        R"("locationZ": 0, "name": "cat"}, {"stickerNumber": 0, "locationX": -3.25, )"
                        R"("locationY": 1, "locationZ": 0, "name": "star"}]})"
                        "\n");
    EXPECT_EQ(good.err, "");
    const auto refused = run((dir / "cut.dat").string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("offset 243: ends in the middle of a record"), std::string::npos)
        << refused.err;
    const auto missing = run((dir / "none.dat").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
    const auto usage = run("");
    // Status 2 tells a wrong call, here one with no file named, from status 1 for a file that
    // cannot be shown.
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out, "");
}

}  // namespace
