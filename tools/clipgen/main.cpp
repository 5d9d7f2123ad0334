// tapwise-clipgen: the build's asset step.
//
//   tapwise-clipgen clips   --manifest clips.tsv --out DATA --stamps DIR --espeak PATH
//                           [--voice V] [--speed N] [--pitch N] [--gap N] [--jobs N]
//   tapwise-clipgen sprites --from resources/sprites --to DATA/sprites
//   tapwise-clipgen index   --data DATA
//
// "clips" speaks every manifest line with espeak-ng into DATA/<path>.wav. Each
// clip keeps a stamp (voice settings, espeak-ng version, words) in the stamp
// folder; a clip whose stamp matches and whose WAV exists is left alone, so a
// build with nothing changed costs one espeak-ng --version call. Clips that
// left the manifest are deleted with their stamps. Speech runs in parallel.
//
// "sprites" mirrors the SVG tree (copying only changed files, deleting ones
// that are gone) and "index" writes DATA/index.txt, the list the engine looks
// resources up in: resource path TAB file path, sorted, exact case.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/clipgen/wav.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Bump when the shaping of the raw espeak-ng output changes, so every clip is redone.
constexpr const char* kShapeVersion = "shape=2 lead=0.02 tail=0.09 peak=0.8";
constexpr const char* kMissingEspeak =
    "espeak-ng was not found: the spoken clips need it. Install the Debian package \"espeak-ng\" "
    "(apt-get install espeak-ng) and build again.";

struct Entry {
    std::string path;
    std::string text;
    int line = 0;
};

/** The same rule the engine's resource look-up applies. */
bool safePath(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.back() == '/') return false;
    if (p.find("..") != std::string::npos || p.find("//") != std::string::npos) return false;
    for (unsigned char c : p)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    return p != "." && p.rfind("./", 0) != 0 && p.find("/./") == std::string::npos &&
           !(p.size() >= 2 && p.compare(p.size() - 2, 2, "/.") == 0);
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeFileIfChanged(const fs::path& file, const std::string& content) {
    std::error_code ec;
    if (fs::exists(file, ec) && readFile(file) == content) return true;
    fs::create_directories(file.parent_path(), ec);
    const fs::path tmp = file.string() + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) return false;
    }
    fs::rename(tmp, file, ec);
    return !ec;
}

std::optional<std::vector<Entry>> readManifest(const fs::path& file) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << "clipgen: cannot read the clip manifest " << file << "\n";
        return std::nullopt;
    }
    std::vector<Entry> entries;
    std::map<std::string, int> seen;
    bool ok = true;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const auto tab = line.find('\t');
        const auto where = file.string() + ":" + std::to_string(n) + ": ";
        if (tab == std::string::npos || line.find('\t', tab + 1) != std::string::npos) {
            std::cerr << where << "expected <path> TAB <words>\n";
            ok = false;
            continue;
        }
        Entry e{line.substr(0, tab), line.substr(tab + 1), n};
        if (!safePath(e.path)) {
            std::cerr << where << "unusable resource path \"" << e.path << "\"\n";
            ok = false;
        } else if (e.text.find_first_not_of(' ') == std::string::npos) {
            std::cerr << where << "no words for " << e.path << "\n";
            ok = false;
        } else if (auto [it, added] = seen.emplace(e.path, n); !added) {
            std::cerr << where << e.path << " is already listed on line " << it->second << "\n";
            ok = false;
        } else {
            entries.push_back(std::move(e));
        }
    }
    if (!ok) return std::nullopt;
    return entries;
}

/** Starts a program; returns its pid, or -1 with errno-style code in `err`. */
pid_t spawn(const std::vector<std::string>& args, const fs::path* stdoutFile, int& err) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (stdoutFile)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutFile->c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return err == 0 ? pid : -1;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

struct Options {
    std::map<std::string, std::string> values;
    std::string get(const std::string& key, const std::string& fallback = {}) const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 2; i < argc; ++i) {
        std::string key = argv[i];
        if (key.rfind("--", 0) != 0 || i + 1 >= argc) {
            std::cerr << "clipgen: unexpected argument " << key << "\n";
            return std::nullopt;
        }
        o.values[key.substr(2)] = argv[++i];
    }
    return o;
}

int runClips(const Options& o) {
    const fs::path manifest = o.get("manifest"), out = o.get("out"), stamps = o.get("stamps");
    const std::string espeak = o.get("espeak", "espeak-ng");
    if (manifest.empty() || out.empty() || stamps.empty()) {
        std::cerr << "clipgen clips: --manifest, --out and --stamps are needed\n";
        return 2;
    }
    const std::vector<std::string> voiceArgs = {"-v", o.get("voice", "en-us+f3"), "-s", o.get("speed", "140"),
                                                "-p", o.get("pitch", "50"),       "-g", o.get("gap", "1")};
    auto entries = readManifest(manifest);
    if (!entries) return 1;

    std::error_code ec;
    fs::create_directories(stamps, ec);
    // The version goes into every stamp: a new espeak-ng speaks every clip anew.
    const fs::path versionFile = stamps / ".espeak-version";
    int err = 0;
    const pid_t probe = spawn({espeak, "--version"}, &versionFile, err);
    if (probe < 0 || waitFor(probe) != 0) {
        std::cerr << kMissingEspeak << "\n";
        return 1;
    }
    std::string version = readFile(versionFile);
    version = version.substr(0, version.find('\n'));

    std::string settings = std::string(kShapeVersion) + "\n" + version + "\n";
    for (const auto& a : voiceArgs) settings += a + " ";
    settings += "\n";

    struct Job {
        const Entry* entry;
        fs::path wav, raw, stamp;
        std::string stampText;
    };
    std::vector<Job> todo;
    std::set<std::string> wanted;
    for (const auto& e : *entries) {
        Job j{&e, out / (e.path + ".wav"), out / (e.path + ".raw.tmp"), stamps / (e.path + ".stamp"),
              settings + e.text + "\n"};
        wanted.insert(j.stamp.lexically_normal().string());
        if (fs::exists(j.wav, ec) && fs::exists(j.stamp, ec) && readFile(j.stamp) == j.stampText) continue;
        todo.push_back(std::move(j));
    }

    // Clips that left the manifest: their stamp says this tool made them.
    int removed = 0;
    if (fs::exists(stamps, ec)) {
        std::vector<fs::path> stale;
        for (const auto& f : fs::recursive_directory_iterator(stamps, ec))
            if (f.is_regular_file() && f.path().extension() == ".stamp" &&
                !wanted.count(f.path().lexically_normal().string()))
                stale.push_back(f.path());
        for (const auto& s : stale) {
            auto rel = fs::relative(s, stamps, ec).generic_string();
            rel.resize(rel.size() - std::strlen(".stamp"));
            fs::remove(out / (rel + ".wav"), ec);
            fs::remove(s, ec);
            ++removed;
        }
    }

    unsigned jobs = unsigned(std::max(1, std::atoi(o.get("jobs", "0").c_str())));
    if (o.get("jobs", "0") == "0") jobs = std::max(1u, std::thread::hardware_concurrency());

    std::map<pid_t, Job*> running;
    std::size_t next = 0;
    int failures = 0;
    const auto finish = [&](Job& j, int code) {
        std::string error;
        if (code != 0) {
            std::cerr << "clipgen: espeak-ng failed (" << code << ") on " << j.entry->path << "\n";
            ++failures;
        } else if (auto pcm = clipgen::readWav(j.raw, error); !pcm) {
            std::cerr << "clipgen: " << error << "\n";
            ++failures;
        } else {
            clipgen::trimAndNormalise(*pcm, 0.02, 0.09, 0.8, 4.0);
            const fs::path part = j.wav.string() + ".part";
            if (!clipgen::writeWav(part, *pcm, error)) {
                std::cerr << "clipgen: " << error << "\n";
                ++failures;
            } else {
                fs::rename(part, j.wav, ec);
                if (ec || !writeFileIfChanged(j.stamp, j.stampText)) {
                    std::cerr << "clipgen: cannot store " << j.wav << "\n";
                    ++failures;
                }
            }
        }
        fs::remove(j.raw, ec);
    };
    while (next < todo.size() || !running.empty()) {
        while (next < todo.size() && running.size() < jobs) {
            Job& j = todo[next++];
            fs::create_directories(j.wav.parent_path(), ec);
            std::vector<std::string> args = {espeak};
            args.insert(args.end(), voiceArgs.begin(), voiceArgs.end());
            args.insert(args.end(), {"-w", j.raw.string(), "--", j.entry->text});
            const pid_t pid = spawn(args, nullptr, err);
            if (pid < 0) {
                std::cerr << (err == ENOENT ? kMissingEspeak : std::strerror(err)) << "\n";
                ++failures;
                continue;
            }
            running[pid] = &j;
        }
        if (running.empty()) break;
        int status = 0;
        const pid_t pid = wait(&status);
        if (pid < 0) {
            if (errno == EINTR) continue;
            break;
        }
        auto it = running.find(pid);
        if (it == running.end()) continue;
        finish(*it->second, WIFEXITED(status) ? WEXITSTATUS(status) : 128);
        running.erase(it);
    }

    if (!todo.empty() || removed > 0)
        std::cout << "clipgen: " << entries->size() << " clips, " << todo.size() << " spoken, " << removed
                  << " removed, " << failures << " failed\n";
    return failures == 0 ? 0 : 1;
}

int runSprites(const Options& o) {
    const fs::path from = o.get("from"), to = o.get("to");
    if (from.empty() || to.empty()) {
        std::cerr << "clipgen sprites: --from and --to are needed\n";
        return 2;
    }
    std::error_code ec;
    std::set<std::string> present;
    int copied = 0, failures = 0;
    for (const auto& f : fs::recursive_directory_iterator(from, ec)) {
        if (!f.is_regular_file() || f.path().extension() != ".svg") continue;
        const auto rel = fs::relative(f.path(), from, ec);
        present.insert(rel.generic_string());
        const fs::path dest = to / rel;
        const std::string content = readFile(f.path());
        if (fs::exists(dest, ec) && readFile(dest) == content) continue;
        if (!writeFileIfChanged(dest, content)) {
            std::cerr << "clipgen: cannot copy " << f.path() << "\n";
            ++failures;
        }
        ++copied;
    }
    if (ec) {
        std::cerr << "clipgen: cannot read " << from << ": " << ec.message() << "\n";
        return 1;
    }
    std::vector<fs::path> stale;
    if (fs::exists(to, ec))
        for (const auto& f : fs::recursive_directory_iterator(to, ec))
            if (f.is_regular_file() && f.path().extension() == ".svg" &&
                !present.count(fs::relative(f.path(), to, ec).generic_string()))
                stale.push_back(f.path());
    for (const auto& s : stale) fs::remove(s, ec);
    if (copied > 0 || !stale.empty())
        std::cout << "clipgen: " << present.size() << " sprites, " << copied << " copied, " << stale.size()
                  << " removed\n";
    return failures == 0 ? 0 : 1;
}

int runIndex(const Options& o) {
    const fs::path data = o.get("data");
    if (data.empty()) {
        std::cerr << "clipgen index: --data is needed\n";
        return 2;
    }
    std::error_code ec;
    std::map<std::string, std::string> index;  // sorted by byte value: exact case
    bool ok = true;
    for (auto it = fs::recursive_directory_iterator(data, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const auto name = it->path().filename().string();
        if (!name.empty() && name.front() == '.') {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        const auto rel = fs::relative(it->path(), data, ec).generic_string();
        if (rel == "index.txt" || name.ends_with(".tmp") || name.ends_with(".part")) continue;
        const auto ext = it->path().extension().string();
        const std::string key = rel.substr(0, rel.size() - ext.size());
        if (!safePath(key) || !safePath(rel)) {
            std::cerr << "clipgen: skipping unusable file name " << rel << "\n";
            continue;
        }
        if (auto [at, added] = index.emplace(key, rel); !added) {
            std::cerr << "clipgen: " << at->second << " and " << rel << " are both resource " << key << "\n";
            ok = false;
        }
    }
    if (ec) {
        std::cerr << "clipgen: cannot read " << data << ": " << ec.message() << "\n";
        return 1;
    }
    if (!ok) return 1;
    std::string text;
    for (const auto& [key, rel] : index) text += key + "\t" + rel + "\n";
    const fs::path file = data / "index.txt";
    if (fs::exists(file, ec) && readFile(file) == text) return 0;
    if (!writeFileIfChanged(file, text)) {
        std::cerr << "clipgen: cannot write " << file << "\n";
        return 1;
    }
    std::cout << "clipgen: index of " << index.size() << " resources\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: tapwise-clipgen clips|sprites|index --option value...\n";
        return 2;
    }
    const std::string command = argv[1];
    const auto options = parseOptions(argc, argv);
    if (!options) return 2;
    if (command == "clips") return runClips(*options);
    if (command == "sprites") return runSprites(*options);
    if (command == "index") return runIndex(*options);
    std::cerr << "clipgen: unknown command " << command << "\n";
    return 2;
}
