#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tapwise::sim {

/** Who taps the answer objects. */
enum class Player { None, Random, Right };

struct Options {
    std::string scene = "MenuScreenScene";
    std::optional<int> category;
    double seconds = 60.0;
    Player player = Player::None;
    /** The clock's reading at simulated time 0 (100 ns ticks); pins every draw of the run. */
    std::optional<int64_t> seed;
    bool log = false;
    std::optional<std::filesystem::path> dataDir;
    /** How often the player taps, in simulated seconds. */
    double tapEvery = 1.0;
    /**
     * Ads on: the networks get identifiers for the run, the probe's answer is
     * "yes net", and an ad is due after this many activity points (a question
     * is 1). Off: no identifiers and no network, so no ad is ever shown.
     */
    std::optional<int> adsEvery;
};

struct Result {
    int questions = 0;
    int right = 0;
    int wrong = 0;
    double questionOver = 0;
    size_t alive = 0;
    size_t peakAlive = 0;
    /** Interstitial and video ads the ad manager started. */
    int ads = 0;
    std::vector<std::string> violations;
    /** The addresses the app would have opened (the URL opener's recorder), in order. */
    std::vector<std::string> opened;
    /** Set when the run could not begin (an unknown scene); nothing was simulated. */
    std::string error;

    /** "questions=N right=N wrong=N questionover=F alive=N peak_alive=N opened=N ads=N" */
    [[nodiscard]] std::string summary() const;
};

/** Parses the command line; on a bad flag returns nullopt and puts a readable message in `error`. */
std::optional<Options> parseArgs(int argc, char** argv, std::string& error);

/**
 * Runs the app's scenes headless: the title scene first (it makes the objects
 * that live across scenes), then the asked scene with the category set, for
 * the asked simulated time. Both ad networks are the stand-ins, scripted to
 * fill every request half a second later and to close every full-screen ad
 * after three seconds, so the loop goes on through ads. Debug-log lines go to `logOut` when given;
 * invariant breaks are collected in the result (and written to `errOut` as they happen).
 */
Result run(const Options& options, const char* argv0, std::ostream* logOut, std::ostream& errOut);

}  // namespace tapwise::sim
