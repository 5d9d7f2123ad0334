// Every program of the project as built, asked for its usage and given a flag it does not know:
// -h/--help prints the usage on stdout and exits 0, an unknown flag prints it on stderr and exits
// 2, and neither writes a file (a mistyped flag once became a folder of sample files). Each run has
// an empty folder of its own as its working folder, home and temporary folder, which must stay empty.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/program_run.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = TAPWISE_BINARY_DIR;

/** The programs by name, where the build puts them. */
const std::map<std::string, fs::path> kPrograms = {
    {"tapwise", kBuild / "src/tapwise"},
    {"tapwise-sim", kBuild / "tools/sim/tapwise-sim"},
    {"tapwise-records", kBuild / "tools/records/tapwise-records"},
    {"tapwise-records-samples", kBuild / "tools/records/tapwise-records-samples"},
    {"tapwise-clipgen", kBuild / "tools/clipgen/tapwise-clipgen"},
    {"tapwise-synth", kBuild / "tools/synth/tapwise-synth"},
    {"tapwise-promo-samples", kBuild / "tools/promo_samples/tapwise-promo-samples"},
};

/** Runs `program args...` in `cwd`, with every folder a program may write to inside it. */
twtest::ProgramRun runIn(const fs::path& program, const std::vector<std::string>& args, const fs::path& cwd) {
    std::map<std::string, std::string> env = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                             "TAPWISE_USER_DIR", "TMPDIR"})
        env[name] = (cwd / "not-to-be-made" / name).string();
    return twtest::runProgram(program, args, env, cwd);
}

class CommandLine : public ::testing::Test {
  protected:
    fs::path dir =
        fs::temp_directory_path() / ("tapwise-command-line-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(CommandLine, EveryProgramAnswersHelpAndRefusesAnUnknownFlagWritingNothing) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        int status;  // 0: the usage on stdout; 2: on stderr
    };
    const std::string sprites = (fs::path(TAPWISE_SOURCE_DIR) / "resources/sprites").string();
    std::vector<Case> cases;
    for (const auto& [name, path] : kPrograms) {
        cases.push_back({name.c_str(), {"--help"}, 0});
        cases.push_back({name.c_str(), {"-h"}, 0});
        cases.push_back({name.c_str(), {"--no-such-flag"}, 2});
    }
    const Case more[] = {
        // Help wins wherever it stands, and a flag mistyped after good ones is still refused.
        {"tapwise", {"--mute", "--help"}, 0},
        {"tapwise", {"--mute", "--no-such-flag"}, 2},
        {"tapwise-sim", {"--scene", "GameScene", "--help"}, 0},
        {"tapwise-sim", {"--soak", "--no-such-flag"}, 2},
        {"tapwise-records", {"sticker.dat", "--help"}, 0},
        {"tapwise-records", {"-x"}, 2},
        // Each of these once wrote its files into a folder named after the flag, or beside it.
        {"tapwise-records-samples", {"out", "--help"}, 0},
        {"tapwise-records-samples", {"out", "--no-such-flag"}, 2},
        {"tapwise-synth", {"out", "--help"}, 0},
        {"tapwise-synth", {"-x"}, 2},
        {"tapwise-clipgen", {"clips", "--help"}, 0},
        {"tapwise-clipgen", {"clips", "--no-such-flag", "x"}, 2},
        {"tapwise-clipgen", {"clips", "--manifest"}, 2},
        {"tapwise-clipgen", {"sprites", "--from", sprites, "--to", "out", "--no-such-flag", "x"}, 2},
        {"tapwise-clipgen", {"index", "--data", ".", "--no-such-flag", "x"}, 2},
        {"tapwise-promo-samples", {"--out", "out", "--help"}, 0},
        {"tapwise-promo-samples", {"--out", "out", "--no-such-flag", "x"}, 2},
    };
    cases.insert(cases.end(), std::begin(more), std::end(more));

    for (const auto& c : cases) {
        std::string shown = c.program;
        for (const auto& a : c.args) shown += " " + a;
        SCOPED_TRACE(shown);
        const fs::path program = kPrograms.at(c.program);
        ASSERT_TRUE(fs::exists(program)) << program;
        const fs::path cwd = dir / "cwd";
        fs::remove_all(cwd);
        fs::create_directories(cwd);

        const twtest::ProgramRun r = runIn(program, c.args, cwd);
        EXPECT_EQ(r.status, c.status) << "stdout:\n" << r.out << "stderr:\n" << r.err;
        const std::string& usage = c.status == 0 ? r.out : r.err;
        const std::string& other = c.status == 0 ? r.err : r.out;
        EXPECT_NE(usage.find(std::string("sage: ") + c.program), std::string::npos) << usage;
        EXPECT_EQ(other, "");
        for (const auto& f : fs::recursive_directory_iterator(cwd)) ADD_FAILURE() << "wrote " << f.path();
    }
}

}  // namespace
