#pragma once
// The simulator's soak: every category that has all its games (and play-all
// once every category has them) plays for a long simulated time with the
// `right` and `random` players, under the question loop's invariant checks,
// while the objects and the memory are sampled at the same phase of every
// question. A run fails on a broken invariant or on growth.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tools/sim/simulator.hpp"

namespace tapwise::sim {

/**
 * What is alive when a question is about to be set up (the previous one is
 * over and its objects are marked to go). Particle bursts are counted apart:
 * they go by their own lifetime, so how many are still fading varies.
 */
struct SoakSample {
    /** Simulated seconds since the run began. */
    double time = 0;
    size_t objects = 0;  // not destroyed, not part of a burst
    size_t bursts = 0;   // objects of particle bursts
    size_t components = 0;
    size_t routines = 0;
    size_t tweens = 0;
    /** Bytes handed out by the allocator and not yet freed (the sanitizer's count in a sanitizer build). */
    size_t heapBytes = 0;
    /** VmRSS of /proc/self/status in kB; 0 when it could not be read. */
    long rssKb = 0;
};

/**
 * How much a run may grow. Counts are compared as the highest value among the
 * set-ups of the first quarter after warm-up ("start") against the highest
 * among the last quarter ("end"): a leak lifts the later peak above the
 * earlier one, while questions that simply differ in size lift both alike.
 * Memory is compared between the first set-up after warm-up and the last one.
 */
struct SoakLimits {
    /** Simulated seconds before the start sample: first allocations, caches, the first level-up. */
    double warmup = 60;
    /** Extra objects, components, routines or tweens allowed at the end. */
    size_t countSlack = 0;
    /** Extra live heap allowed at the end. */
    size_t heapSlackBytes = 512 * 1024;
    /** Extra resident memory allowed at the end. */
    long rssSlackKb = 4 * 1024;
    /** Off in a sanitizer build, whose quarantine keeps freed memory resident on purpose. */
    bool checkRss = true;
};

/** The start and end figures of one run and what grew beyond the limits (empty: it passed). */
struct SoakVerdict {
    SoakSample start, end;
    size_t setups = 0;
    std::vector<std::string> problems;
    [[nodiscard]] bool ok() const { return problems.empty(); }
};

/** Judges one run's samples (in time order) against the limits. */
SoakVerdict judgeSoak(const std::vector<SoakSample>& samples, const SoakLimits& limits);

/** The limits a run of `seconds` simulated seconds is held to in this build. */
SoakLimits soakLimitsFor(double seconds);

struct SoakOptions {
    /** Simulated minutes of each run. */
    double minutes = 60;
    int64_t seed = 1;
    std::optional<std::filesystem::path> dataDir;
};

/**
 * The categories the soak plays: those whose every game is built
 * (GameDecider::hasGamesFor on a freshly built game scene), then 13 (play-all)
 * once every category has its games.
 */
std::vector<int> soakCategories(const char* argv0, const std::optional<std::filesystem::path>& dataDir);

/** Whether a sanitizer build is running (its memory figures mean something else). */
bool sanitizerBuild();

/**
 * Runs the whole soak, one line per run on `out` and a last line
 * "soak: N passed, M failed". Returns the exit status: 0 when every run passed, 1 otherwise.
 */
int runSoak(const SoakOptions& options, const char* argv0, std::ostream& out, std::ostream& err);

/**
 * The `--soak` command line: `--soak [--minutes M] [--seed K] [--datadir DIR]`.
 * Returns the exit status (2 for a bad flag, with a message on `err`).
 */
int soakMain(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace tapwise::sim
