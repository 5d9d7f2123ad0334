// ./run takes turns on a build folder. A copy of the script runs in a folder of the test's own, with
// stand-ins (run_stand_in.sh) for cmake, ctest, dpkg-query, apt-get and sudo on PATH that write each
// step to a calls file. A stand-in can start a second run while the first is inside that step and hold the
// step until the second run has said that it waits; the calls file then shows whether the two overlapped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/program_run.hpp"

namespace fs = std::filesystem;

namespace {

// The stand-ins: one script, told apart by the name they are called by.
const fs::path kStandIn = fs::path(TAPWISE_SOURCE_DIR) / "tests/tools/run_stand_in.sh";

class RunScript : public ::testing::Test {
  protected:
    fs::path dir =
        fs::temp_directory_path() / ("tapwise-run-script-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "repo");
        fs::create_directories(dir / "bin");
        fs::copy_file(fs::path(TAPWISE_SOURCE_DIR) / "run", dir / "repo" / "run");
        for (const char* name : {"cmake", "ctest", "dpkg-query", "apt-get", "sudo"})
            fs::create_symlink(kStandIn, dir / "bin" / name);
    }
    void TearDown() override { fs::remove_all(dir); }

    /** `./run args...` as the first run, with `env` added to what the stand-ins need. */
    twtest::ProgramRun run(const std::vector<std::string>& args, std::map<std::string, std::string> env) {
        env["FAKE_DIR"] = dir.string();
        env["RUN_ID"] = "1";
        env["PATH"] = (dir / "bin").string() + ":/usr/bin:/bin";
        env.try_emplace("TAPWISE_BUILD_DIR", (dir / "build").string());
        env.try_emplace("SECOND_DIR", env["TAPWISE_BUILD_DIR"]);
        env["TAPWISE_SANITIZE"] = "";
        std::vector<std::string> all{(dir / "repo" / "run").string()};
        all.insert(all.end(), args.begin(), args.end());
        return twtest::runProgram("/bin/bash", all, env, dir);
    }

    std::vector<std::string> lines(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> all;
        for (std::string line; std::getline(in, line);) all.push_back(line);
        return all;
    }
};

// The second run comes while the first is in a step; it says once that it waits, and the calls file
// holds the steps it must see in that order (others may come between) and none it must not.
TEST_F(RunScript, ASecondRunWaitsForTheFirstThenGoesOn) {
    struct Case {
        const char* name;
        const char* secondAt;  // the first run's step the second one starts in
        bool otherFolder;      // the second run builds another folder
        const char* missing;   // a package dpkg-query reports missing until apt-get has run
        const char* waits;     // what the second run says, once
        std::vector<std::string> inOrder, never;
    };
    const Case cases[] = {
        {"same folder, during the build",
         "build",
         false,
         "",
         "run: waiting for ./run build (pid ",
         {"configure 1", "build 1 begins", "build 1 ends", "build 2 begins", "build 2 ends",
          "second ended 0"},
         {"configure 2"}},
        {"same folder, during the package install",
         "apt-get install",
         false,
         "cmake",
         "run: waiting for ./run build (pid ",
         {"apt-get install 1 begins", "apt-get install 1 ends", "build 1 ends", "build 2 begins",
          "second ended 0"},
         {"apt-get update 2 begins", "apt-get install 2 begins", "configure 2"}},
        {"another folder, during the package install",
         "apt-get install",
         true,
         "cmake",
         "run: waiting for another ./run of this folder that is installing packages",
         {"apt-get install 1 begins", "apt-get install 1 ends", "configure 2", "build 2 ends",
          "second ended 0"},
         {"apt-get update 2 begins", "apt-get install 2 begins"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "build");
        fs::remove_all(dir / "other");
        fs::remove(dir / "calls");
        fs::remove(dir / "second.err");
        fs::remove(dir / "installed");
        std::map<std::string, std::string> env = {{"SECOND_AT", c.secondAt}, {"MISSING", c.missing}};
        if (c.otherFolder) env["SECOND_DIR"] = (dir / "other").string();

        const auto r = run({"build"}, env);
        EXPECT_EQ(r.status, 0) << r.err;
        const auto calls = lines(dir / "calls");
        std::string shown;
        for (const auto& l : calls) shown += l + "\n";
        size_t at = 0;
        for (const auto& step : c.inOrder) {
            size_t i = at;
            while (i < calls.size() && calls[i] != step) ++i;
            EXPECT_LT(i, calls.size()) << "\"" << step << "\" missing or out of order in:\n" << shown;
            at = i < calls.size() ? i + 1 : at;
        }
        for (const auto& step : c.never)
            EXPECT_EQ(std::find(calls.begin(), calls.end(), step), calls.end()) << step << " in:\n" << shown;

        std::ifstream in(dir / "second.err");
        const std::string second((std::istreambuf_iterator<char>(in)), {});
        size_t said = 0;
        for (size_t p = second.find("waiting for"); p != std::string::npos;
             p = second.find("waiting for", p + 1))
            ++said;
        EXPECT_EQ(said, 1u) << second;
        EXPECT_NE(second.find(c.waits), std::string::npos) << second;
    }
}

// The app may run for hours and only reads the build: it gets no copy of the lock, and the folder is
// free while it runs. The tests read what the build made, so the lock is held over ctest, by ./run
// itself: ctest gets no copy that a stray child of a test could keep after the run.
TEST_F(RunScript, PlayLetsGoBeforeTheAppAndTestHoldsTheLockOverCtest) {
    fs::create_directories(dir / "build" / "src");
    fs::create_symlink(kStandIn, dir / "build" / "src" / "tapwise");
    const struct {
        const char* command;
        const char* seen;
    } cases[] = {
        {"play", "tapwise: lock free, 0 copies"},
        {"test", "ctest: lock held, 0 copies"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        fs::remove(dir / "calls");
        const auto r = run({c.command}, {});
        EXPECT_EQ(r.status, 0) << r.err;
        const auto calls = lines(dir / "calls");
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.seen), calls.end())
            << "no \"" << c.seen << "\" in the calls; stderr:\n"
            << r.err;
    }
}

}  // namespace
