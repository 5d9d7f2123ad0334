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
    /** How often the player taps, in simulated seconds; a turn due while the pointer settles after a screen
     * change waits for the settle's end. */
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
    /** Praise and encouragement clips spoken, and how many of them a question's clip cut off. */
    int praise = 0;
    int praiseCut = 0;
    /**
     * Times a game-scene run with a player found itself on another screen
     * (a press reached a home button) and went back into the game.
     */
    int backToGame = 0;
    std::vector<std::string> violations;
    /** The addresses the app would have opened (the URL opener's recorder), in order. */
    std::vector<std::string> opened;
    /** Set when the run could not begin (an unknown scene, a data folder that is not there). */
    std::string error;
    /** The exit status that goes with `error`: 2 a bad flag, 1 a missing data folder. */
    int errorStatus = 2;

    /**
     * "questions=N right=N wrong=N questionover=F alive=N peak_alive=N opened=N ads=N praise=N
     * praise_cut=N back_to_game=N"
     */
    [[nodiscard]] std::string summary() const;
};

/** Seconds a game-scene run with a player spends on another screen before it goes back into the game. */
inline constexpr double kBackToGameAfter = 2.0;

/**
 * Parses the command line; on a bad flag returns nullopt and puts a readable
 * message in `error`. A category outside 0..13 is a bad flag.
 */
std::optional<Options> parseArgs(int argc, char** argv, std::string& error);

/**
 * Runs the app's scenes headless: the title scene first (it makes the objects
 * that live across scenes), then the asked scene with the category set, for
 * the asked simulated time. Both ad networks are the stand-ins, scripted to
 * fill every request half a second later and to close every full-screen ad
 * after three seconds, so the loop goes on through ads. Debug-log lines go to `logOut` when given;
 * invariant breaks are collected in the result (and written to `errOut` as they happen).
 * A game-scene run with a player is watched for stalls (LoopWatch::watchForStalls), and when a
 * press has taken it to another screen it goes back into the game after kBackToGameAfter.
 * A --datadir that holds no data folder ends the run before it begins (error, status 1).
 */
Result run(const Options& options, const char* argv0, std::ostream* logOut, std::ostream& errOut);

}  // namespace tapwise::sim
