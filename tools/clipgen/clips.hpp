#pragma once
// The spoken clips: every line of the clip manifest said by flite into
// <out>/<path>.wav, trimmed and levelled, made again only when its words or
// the voice change.
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/clipgen/wav.hpp"

namespace clipgen {

/** The sample rate every spoken clip must come out at (flite's 16 kHz voices). */
inline constexpr int kClipRate = 16000;

/** How the clips are made. */
struct ClipSettings {
    std::filesystem::path manifest;  ///< lines "<resource path> TAB <words>"
    std::filesystem::path out;       ///< data folder the WAVs go to
    std::filesystem::path stamps;    ///< folder of one stamp per clip
    std::string flite = "flite";     ///< the flite program (a name looked up on PATH, or a path)
    std::string voice = "slt";       ///< flite voice name (or .flitevox file)
    /** flite's duration_stretch: 1 is its own pace (about 190 words a minute), more is slower. */
    double stretch = 1.25;
    unsigned jobs = 0;  ///< voices speaking at once; 0 = one per core
};

/** What a run did. */
struct ClipRun {
    bool ok = false;          ///< every clip is in place and nothing went wrong
    std::size_t clips = 0;    ///< lines in the manifest
    std::size_t spoken = 0;   ///< clips (re)made this run, failed ones included
    std::size_t removed = 0;  ///< clips deleted because their line left the manifest
    std::vector<std::string>
        failed;  ///< resource paths of the clips that could not be made, in manifest order
};

/**
 * Makes the clips. A clip whose stamp (tool settings, `flite --version`,
 * voice, stretch, words) matches and whose WAV exists is left alone. Every
 * new WAV is checked before it replaces the old one: it must exist, be
 * `kClipRate` Hz mono 16-bit PCM and hold audible speech; otherwise the clip
 * fails and its resource path is named on `log`. Errors and a one-line
 * summary go to `log`. flite's raw output goes to a folder of this run's own
 * under the temporary folder ($TMPDIR), removed when the run ends, so runs on
 * the same folders at once do not meet there.
 */
ClipRun makeClips(const ClipSettings& settings, std::ostream& log);

/**
 * Why `pcm`, fresh from the voice, is no usable clip: a wrong sample rate or
 * channel count, or no audible speech. Empty when it is fine.
 */
std::string speechProblem(const Pcm& pcm, int wantedRate = kClipRate);

/** The arguments flite is started with to say `text` into `wav` (program name first). */
std::vector<std::string> fliteArguments(const ClipSettings& settings, const std::string& text,
                                        const std::filesystem::path& wav);

}  // namespace clipgen
