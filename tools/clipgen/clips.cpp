#include "tools/clipgen/clips.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "tools/clipgen/files.hpp"

// POSIX leaves this declaration to the program; spawn passes it on so that flite inherits the
// caller's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace clipgen {
namespace {

// Bump when the shaping of flite's output changes, so every clip is made again.
constexpr const char* kShapeVersion = "shape=3 lead=0.02 tail=0.09 peak=0.8 gain<=4 rate=16000";
// These figures are repeated in kShapeVersion, which goes into the stamps. Changing one here
// without the string would leave the old stamps matching and the old clips in place.
constexpr double kLeadPad = 0.02, kTailPad = 0.09, kPeak = 0.8, kMaxGain = 4.0;
// The shortest stretch of audible sound that can be a spoken word.
constexpr double kMinSpeechSeconds = 0.05;

std::string missingFlite(const std::string& flite) {
    return "flite was not found (\"" + flite +
           "\"): the spoken clips need it. Install the Debian package \"flite\" (apt-get install flite) and "
           "build again.";
}

// `line` is the manifest line counted from 1, kept so that a later failure can point back to it.
struct Entry {
    std::string path;
    std::string text;
    int line = 0;
};

// Reads on past bad lines so that one run reports them all, then returns nothing if there was one.
// A manifest without entries is valid and gives an empty list, after which makeClips removes every
// stamped clip.
std::optional<std::vector<Entry>> readManifest(const fs::path& file, std::ostream& log) {
    std::ifstream in(file);
    if (!in) {
        log << "clipgen: cannot read the clip manifest " << file << "\n";
        return std::nullopt;
    }
    std::vector<Entry> entries;
    std::map<std::string, int> seen;
    bool ok = true;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // getline leaves the carriage return of a CRLF file in place, where it would become part
        // of the spoken words.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const auto tab = line.find('\t');
        const auto where = file.string() + ":" + std::to_string(n) + ": ";
        // Exactly one tab is accepted, so neither the path nor the words can contain one.
        if (tab == std::string::npos || line.find('\t', tab + 1) != std::string::npos) {
            log << where << "expected <path> TAB <words>\n";
            ok = false;
            continue;
        }
        Entry e{line.substr(0, tab), line.substr(tab + 1), n};
        // The path is later joined to the output and stamp directories, so it has to pass this
        // check before it becomes an entry.
        if (!safePath(e.path)) {
            log << where << "unusable resource path \"" << e.path << "\"\n";
            ok = false;
        } else if (e.text.find_first_not_of(' ') == std::string::npos) {
            log << where << "no words for " << e.path << "\n";
            ok = false;
        } else if (auto [it, added] = seen.emplace(e.path, n); !added) {
            log << where << e.path << " is already listed on line " << it->second << "\n";
            ok = false;
        } else {
            entries.push_back(std::move(e));
        }
    }
    if (!ok) return std::nullopt;
    return entries;
}

/**
 * Starts a program with stdin from /dev/null and stdout/stderr into the given
 * files (or /dev/null). Returns its pid, or -1 with the errno-style code in `err`.
 */
pid_t spawn(const std::vector<std::string>& args, const fs::path& stdoutFile, const fs::path& stderrFile,
            int& err) {
    // The pointers lead into `args`, which must hold at least the program name and outlive the
    // call. No shell is involved, so spaces and quotes in an argument need no escaping.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const auto out = stdoutFile.empty() ? fs::path("/dev/null") : stdoutFile;
    const auto errOut = stderrFile.empty() ? fs::path("/dev/null") : stderrFile;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    // Looks the program up in PATH if its name has no slash. The error code is the return value,
    // not errno.
    err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return err == 0 ? pid : -1;
}

/** Waits for `pid`; its exit code, or 128 + the signal that ended it. */
int waitFor(pid_t pid) {
    // A signal can interrupt the wait, which is then taken up again. A child killed by signal 9
    // gives 128 + 9 = 137, so it counts as a failure like any nonzero exit code.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 255;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 255;
}

std::string trimmed(std::string s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

/** The first non-empty line of a file, for quoting what a program said. */
std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (auto t = trimmed(line); !t.empty()) return t;
    return {};
}

// to_chars writes the shortest text that reads back as the same number and ignores the locale, so
// 1.1 is "1.1" in the stamp and on flite's command line alike.
std::string formatNumber(double v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

/**
 * A folder of its own for one run's scratch files (flite's raw output, what it
 * said, its version), made with a name no other run can have and removed with
 * everything in it when the run ends. Two builds of one folder at once, or a
 * test beside a build, never read or delete each other's files.
 */
class ScratchDir {
  public:
    /** Makes the folder; empty path (and the reason in `error`) when it cannot. */
    explicit ScratchDir(std::string& error) {
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        std::string pattern = ((ec ? fs::path("/tmp") : base) / "tapwise-clipgen-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            error = "cannot make a scratch folder like " + pattern + ": " + std::strerror(errno);
            return;
        }
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

/**
 * Why flite could not be started, by the errno-style code posix_spawn gave:
 * only a program that is not there is a missing package; one that is there
 * but cannot run (no execute permission, a bad interpreter line) says why.
 */
std::string cannotStart(const std::string& program, int err) {
    std::error_code ec;
    const bool named = program.find('/') != std::string::npos;
    if (err == ENOENT && (!named || !fs::exists(program, ec))) return missingFlite(program);
    return "cannot run \"" + program + "\": " + std::strerror(err);
}

/**
 * What `flite --version` prints, which names the synthesiser's release. flite
 * exits 1 after printing it, so its exit code is not judged, only what it
 * printed. Empty (with the reason on `log`) when there is no usable flite:
 * none at all (install it), one that cannot be run (why not), or a program
 * that runs but does not say it is flite (what it said instead).
 */
std::string fliteVersion(const ClipSettings& s, const fs::path& scratch, std::ostream& log) {
    const fs::path out = scratch / "version.txt", err = scratch / "version-stderr.txt";
    int spawnErr = 0;
    const pid_t pid = spawn({s.flite, "--version"}, out, err, spawnErr);
    if (pid < 0) {
        log << "clipgen: " << cannotStart(s.flite, spawnErr) << "\n";
        return {};
    }
    const int code = waitFor(pid);
    std::ifstream in(out);
    if (!in) {
        log << "clipgen: cannot read what \"" << s.flite << " --version\" printed (" << out.string()
            << "): " << std::strerror(errno) << "\n";
        return {};
    }
    std::string line, version;
    while (std::getline(in, line))
        if (auto t = trimmed(line); !t.empty()) version += t + "\n";
    if (version.find("flite") != std::string::npos) return version;

    const std::string said = version.empty() ? firstLine(err) : version.substr(0, version.find('\n'));
    log << "clipgen: \"" << s.flite << " --version\" ";
    if (code > 128) log << "was ended by signal " << code - 128 << " and ";
    log << (said.empty() ? "printed nothing" : "printed \"" + said + "\"");
    if (code <= 128) log << " (exit code " << code << ")";
    log << ", which names no flite release: is \"" << s.flite << "\" flite?\n";
    return {};
}

// `entry` points into the manifest list, which must stay unchanged until the workers have been
// joined. `order` is the job's index in the queue.
struct Job {
    const Entry* entry = nullptr;
    std::size_t order = 0;
    fs::path wav, raw, said, stamp;
    std::string stampText;
};

/** Says one clip, checks and shapes it, and puts it in place. Returns why it failed, or empty. */
std::string makeClip(const ClipSettings& s, const Job& j) {
    std::error_code ec;
    fs::create_directories(j.wav.parent_path(), ec);

    int err = 0;
    const pid_t pid = spawn(fliteArguments(s, j.entry->text, j.raw), {}, j.said, err);
    if (pid < 0) return cannotStart(s.flite, err);
    const int code = waitFor(pid);
    const std::string said = firstLine(j.said);
    const std::string quote = said.empty() ? "" : " (flite said: " + said + ")";

    if (code != 0) return "flite failed with exit code " + std::to_string(code) + quote;
    if (!fs::exists(j.raw, ec) || fs::file_size(j.raw, ec) == 0)
        return "flite wrote no sound for \"" + j.entry->text + "\"" + quote;
    std::string error;
    auto pcm = readWav(j.raw, error);
    if (!pcm) return "flite's output is no usable WAV: " + error + quote;
    if (auto problem = speechProblem(*pcm); !problem.empty()) {
        if (pcm->sampleRate != kClipRate)
            problem += "; flite speaks a voice name it does not know with its 8 kHz voice: is \"" + s.voice +
                       "\" a voice of \"flite -lv\"?";
        return problem + quote;
    }

    trimAndNormalise(*pcm, kLeadPad, kTailPad, kPeak, kMaxGain);
    const fs::path part = j.wav.string() + ".part";
    if (!writeWav(part, *pcm, error)) return error;
    fs::rename(part, j.wav, ec);
    if (ec) return "cannot store " + j.wav.string() + ": " + ec.message();
    if (!writeFileIfChanged(j.stamp, j.stampText)) return "cannot write the stamp " + j.stamp.string();
    return {};
}

}  // namespace

std::vector<std::string> fliteArguments(const ClipSettings& settings, const std::string& text,
                                        const fs::path& wav) {
    // "-t" comes last and right before the words: without it flite takes a
    // one-word text for the name of a file to read, says nothing and still
    // exits 0.
    return {settings.flite,
            "-voice",
            settings.voice,
            "--setf",
            "duration_stretch=" + formatNumber(settings.stretch),
            "-o",
            wav.string(),
            "-t",
            text};
}

// Returns a phrase without a subject, such as "is silent", or empty if the sound will do. Rate and
// channels come first because the length check takes one sample per 1/rate second.
std::string speechProblem(const Pcm& pcm, int wantedRate) {
    if (pcm.sampleRate != wantedRate)
        return "is " + std::to_string(pcm.sampleRate) + " Hz, not " + std::to_string(wantedRate) + " Hz";
    if (pcm.channels != 1) return "has " + std::to_string(pcm.channels) + " channels, not one";
    const auto loud = [](std::int16_t v) { return std::abs(int(v)) > kAudible; };
    const auto first = std::find_if(pcm.samples.begin(), pcm.samples.end(), loud);
    if (first == pcm.samples.end()) return "is silent";
    // base() of the reverse iterator is one past the last audible sample, so the difference counts
    // both ends.
    const auto last = std::find_if(pcm.samples.rbegin(), pcm.samples.rend(), loud).base();
    // At 16000 Hz the limit is 0.05 * 16000 = 800 samples: a span of 799 is a click, one of 800
    // passes.
    if (double(last - first) < kMinSpeechSeconds * pcm.sampleRate) return "is silent but for a click";
    return {};
}

ClipRun makeClips(const ClipSettings& s, std::ostream& log) {
    ClipRun run;
    if (s.manifest.empty() || s.out.empty() || s.stamps.empty()) {
        log << "clipgen clips: --manifest, --out and --stamps are needed\n";
        return run;
    }
    if (!std::isfinite(s.stretch) || s.stretch <= 0.0 || s.stretch > 4.0) {
        log << "clipgen clips: the duration stretch must be a number above 0 and at most 4, not "
            << formatNumber(s.stretch) << "\n";
        return run;
    }
    if (s.voice.empty()) {
        log << "clipgen clips: no voice given\n";
        return run;
    }
    const auto entries = readManifest(s.manifest, log);
    if (!entries) return run;
    run.clips = entries->size();

    std::error_code ec;
    fs::create_directories(s.stamps, ec);
    std::string scratchError;
    const ScratchDir scratch(scratchError);
    if (scratch.path().empty()) {
        log << "clipgen: " << scratchError << "\n";
        return run;
    }
    // The version goes into every stamp: a new flite (or another voice or pace) says every clip anew.
    const std::string version = fliteVersion(s, scratch.path(), log);
    if (version.empty()) return run;
    const std::string settings = std::string(kShapeVersion) + "\n" + version + "voice=" + s.voice +
                                 " duration_stretch=" + formatNumber(s.stretch) + "\n";

    std::vector<Job> todo;
    std::set<std::string> wanted;
    for (const auto& e : *entries) {
        Job j;
        j.entry = &e;
        j.order = todo.size();
        j.wav = s.out / (e.path + ".wav");
        // Numbered, so no two clips of a run share a scratch file.
        j.raw = scratch.path() / (std::to_string(j.order) + ".wav");
        j.said = scratch.path() / (std::to_string(j.order) + ".txt");
        j.stamp = s.stamps / (e.path + ".stamp");
        j.stampText = settings + e.text + "\n";
        wanted.insert(j.stamp.lexically_normal().string());
        if (fs::exists(j.wav, ec) && fs::exists(j.stamp, ec) && readFile(j.stamp) == j.stampText) continue;
        todo.push_back(std::move(j));
    }

    // Clips that left the manifest: their stamp says this tool made them.
    if (fs::exists(s.stamps, ec)) {
        std::vector<fs::path> stale;
        for (const auto& f : fs::recursive_directory_iterator(s.stamps, ec))
            if (f.is_regular_file() && f.path().extension() == ".stamp" &&
                !wanted.count(f.path().lexically_normal().string()))
                stale.push_back(f.path());
        for (const auto& st : stale) {
            auto rel = fs::relative(st, s.stamps, ec).generic_string();
            rel.resize(rel.size() - std::strlen(".stamp"));
            fs::remove(s.out / (rel + ".wav"), ec);
            fs::remove(st, ec);
            ++run.removed;
        }
    }

    // Each worker starts one flite at a time and waits for that very process,
    // so no other child of the caller is ever reaped here.
    unsigned workers = s.jobs > 0 ? s.jobs : std::max(1u, std::thread::hardware_concurrency());
    workers = unsigned(std::min<std::size_t>(workers, todo.size()));
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::vector<std::pair<std::size_t, std::string>> failures;
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < todo.size();) {
            const Job& j = todo[i];
            const std::string problem = makeClip(s, j);
            std::error_code rmEc;
            fs::remove(j.raw, rmEc);
            fs::remove(j.said, rmEc);
            if (problem.empty()) continue;
            const std::lock_guard<std::mutex> hold(lock);
            log << "clipgen: " << j.entry->path << " (" << s.manifest.filename().string() << ":"
                << j.entry->line << "): " << problem << "\n";
            failures.emplace_back(j.order, j.entry->path);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work);
    for (auto& t : threads) t.join();

    std::sort(failures.begin(), failures.end());
    for (auto& f : failures) run.failed.push_back(std::move(f.second));
    run.spoken = todo.size();
    if (!todo.empty() || run.removed > 0)
        log << "clipgen: " << run.clips << " clips, " << run.spoken << " spoken, " << run.removed
            << " removed, " << run.failed.size() << " failed\n";
    if (!run.failed.empty()) {
        log << "clipgen: these clips could not be made:";
        for (const auto& f : run.failed) log << " " << f;
        log << "\n";
    }
    run.ok = run.failed.empty();
    return run;
}

}  // namespace clipgen
