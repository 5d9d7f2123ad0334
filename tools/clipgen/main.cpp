// tapwise-clipgen: the build's asset step.
//
//   tapwise-clipgen clips   --manifest clips.tsv --out DATA --stamps DIR [--flite PATH]
//                           [--voice slt] [--stretch 1.25] [--jobs N]
//   tapwise-clipgen sprites --from resources/sprites --to DATA/sprites
//   tapwise-clipgen index   --data DATA
//   tapwise-clipgen --help
//
// "clips" speaks every manifest line with flite into DATA/<path>.wav (see
// clips.hpp). Each clip keeps a stamp (tool settings, flite's version, voice,
// pace, words) in the stamp folder; a clip whose stamp matches and whose WAV
// exists is left alone, so a build with nothing changed costs one
// "flite --version" call. Clips that left the manifest are deleted with their
// stamps. Speech runs in parallel; a clip that comes out missing, at the wrong
// rate or silent fails the step with its name.
//
// "sprites" mirrors the SVG tree (copying only changed files, deleting ones
// that are gone) and "index" writes DATA/index.txt, the list the engine looks
// resources up in: resource path TAB file path, sorted, exact case.

#include <charconv>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/clipgen/clips.hpp"
#include "tools/clipgen/files.hpp"

namespace fs = std::filesystem;

namespace {

using clipgen::readFile;
using clipgen::safePath;
using clipgen::writeFileIfChanged;

constexpr const char* kUsage =
    "Usage: tapwise-clipgen clips   --manifest FILE --out DATA --stamps DIR [--flite PATH]\n"
    "                               [--voice NAME] [--stretch X] [--jobs N]\n"
    "       tapwise-clipgen sprites --from DIR --to DATA/sprites\n"
    "       tapwise-clipgen index   --data DATA\n"
    "The build's asset step. clips: speaks every manifest line (path TAB words) with flite into\n"
    "DATA/<path>.wav, again only when its words, the voice or flite change (stretch: flite's\n"
    "duration_stretch, default 1.25; jobs: voices at once, default one per core). sprites: mirrors\n"
    "the SVG tree. index: writes DATA/index.txt, the list the app finds its resources in.\n"
    "  -h, --help  show this text\n"
    "Exit status: 0 done, 1 failed (the reason on stderr), 2 wrong usage.\n";

/** Says what was wrong with the command line, then the usage; the exit status of wrong usage. */
int wrongUsage(const std::string& what) {
    std::cerr << "clipgen: " << what << "\n" << kUsage;
    return 2;
}

struct Options {
    std::map<std::string, std::string> values;
    std::string get(const std::string& key, const std::string& fallback = {}) const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
};

/** The "--key value" pairs after the command; nullopt (the reason said) on a stray or unknown one. */
std::optional<Options> parseOptions(int argc, char** argv, const std::set<std::string>& known) {
    Options o;
    for (int i = 2; i < argc; ++i) {
        std::string key = argv[i];
        if (key.rfind("--", 0) != 0) {
            wrongUsage("unexpected argument " + key);
            return std::nullopt;
        }
        if (!known.count(key.substr(2))) {
            wrongUsage(std::string(argv[1]) + ": unknown option " + key);
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            wrongUsage(key + " takes a value");
            return std::nullopt;
        }
        o.values[key.substr(2)] = argv[++i];
    }
    return o;
}

/** Parses all of `text` as a number; nullopt when any of it is not. */
template <class T>
std::optional<T> number(const std::string& text) {
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

int runClips(const Options& o) {
    clipgen::ClipSettings s;
    s.manifest = o.get("manifest");
    s.out = o.get("out");
    s.stamps = o.get("stamps");
    if (s.manifest.empty() || s.out.empty() || s.stamps.empty())
        return wrongUsage("clips: --manifest, --out and --stamps are needed");
    s.flite = o.get("flite", s.flite);
    s.voice = o.get("voice", s.voice);
    const auto stretch = number<double>(o.get("stretch", "1.25"));
    const auto jobs = number<unsigned>(o.get("jobs", "0"));
    if (!stretch || !jobs)
        return wrongUsage("clips: --stretch takes a number such as 1.25 and --jobs a count");
    s.stretch = *stretch;
    s.jobs = *jobs;
    return clipgen::makeClips(s, std::cerr).ok ? 0 : 1;
}

int runSprites(const Options& o) {
    const fs::path from = o.get("from"), to = o.get("to");
    if (from.empty() || to.empty()) {
        return wrongUsage("sprites: --from and --to are needed");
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
        return wrongUsage("index: --data is needed");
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
    for (int i = 1; i < argc; ++i)
        if (const std::string_view a = argv[i]; a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        }
    if (argc < 2) return wrongUsage("no command given");
    const std::map<std::string, std::pair<int (*)(const Options&), std::set<std::string>>> commands = {
        {"clips", {runClips, {"manifest", "out", "stamps", "flite", "voice", "stretch", "jobs"}}},
        {"sprites", {runSprites, {"from", "to"}}},
        {"index", {runIndex, {"data"}}},
    };
    const auto command = commands.find(argv[1]);
    if (command == commands.end())
        return wrongUsage(std::string(argv[1][0] == '-' ? "unknown flag " : "unknown command ") + argv[1]);
    const auto options = parseOptions(argc, argv, command->second.second);
    if (!options) return 2;
    return command->second.first(*options);
}
