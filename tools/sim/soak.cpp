/*
 * Plays every playable question category headlessly for a long simulated time and fails a run when
 * objects, routines, tweens or memory keep growing. soakMain parses the flags and hands them to
 * runSoak, which asks soakCategories what can be played and then does one run per category and
 * player. During a run, a subscriber to GameDecider::OnGameSetup takes one sample per question
 * set-up, so samples are comparable and in time order. judgeSoak then compares the start and end
 * of that list, and its problems, joined with the run's own error and invariant breaks, decide
 * pass or fail.
 */
#include "tools/sim/soak.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string_view>

#include "app/app_info.hpp"
#include "app/game_decider.hpp"
#include "app/main_app_manager.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/text.hpp"
#include "engine/render/particles.hpp"
#include "engine/routine/scheduler.hpp"
#include "engine/tween/tween_system.hpp"
#include "scenes/register.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define TAPWISE_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC announces AddressSanitizer with a predefined macro, Clang through __has_feature. The feature
// test is nested because a preprocessor without __has_feature could not parse the call in the same
// condition.
#define TAPWISE_SOAK_ASAN 1
#endif
#endif

#ifdef TAPWISE_SOAK_ASAN
// The sanitizer runtime's own count of live bytes (its header does not ship with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace tapwise::sim {

namespace {

size_t heapInUse() {
#ifdef TAPWISE_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    // uordblks leaves out blocks that malloc served straight from mmap; hblkhd adds them, so large
    // buffers count as well.
    return m.uordblks + m.hblkhd;
#endif
}

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        if (line.rfind("VmRSS:", 0) != 0) continue;
        std::string_view digits(line);
        digits.remove_prefix(6);
        while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
        long kb = 0;
        // from_chars skips no leading whitespace, hence the trimming above, and stops at the first
        // non-digit: "VmRSS:\t  5120 kB" gives 5120. If nothing parses, kb stays 0.
        std::from_chars(digits.data(), digits.data() + digits.size(), kb);
        return kb;
    }
    return 0;
}

// Walks up the parent chain, so a child of an object with a particle system counts as part of the
// burst too.
bool inBurst(const tw::GameObject& obj) {
    for (const tw::GameObject* o = &obj; o; o = o->parent())
        if (o->getComponent<tw::ParticleSystem>()) return true;
    return false;
}

SoakSample sample(tw::Engine& e) {
    SoakSample s;
    s.time = e.time();
    for (auto* o : e.objects()) {
        // Destroyed objects can still be listed by the engine; counting them would make the figure
        // depend on when they are swept.
        if (o->destroyed()) continue;
        if (inBurst(*o)) {
            ++s.bursts;
            // Burst objects add nothing to components either, so a fading burst cannot look like a
            // component leak.
            continue;
        }
        ++s.objects;
        s.components += o->components().size();
    }
    s.routines = e.routines().running();
    if (auto* tweens = e.findSystem<tw::TweenSystem>()) s.tweens = static_cast<size_t>(tweens->size());
    s.heapBytes = heapInUse();
    s.rssKb = residentKb();
    return s;
}

std::string megabytes(double bytes) {
    return tw::toFixed(bytes / (1024.0 * 1024.0), 2) + " MB";
}

const char* playerName(Player p) {
    switch (p) {
        case Player::Right:
            return "right";
        case Player::Random:
            return "random";
        case Player::None:
            break;
    }
    return "none";
}

// Succeeds only if the entire text is one number: "12x", "+5" and a value too large for T are all
// refused.
template <class T>
bool parseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

bool sanitizerBuild() {
#ifdef TAPWISE_SOAK_ASAN
    return true;
#else
    return false;
#endif
}

// The two warm-up rules meet at 360 s: a two-minute run warms up for 20 s, anything from six
// minutes up for 60 s.
SoakLimits soakLimitsFor(double seconds) {
    SoakLimits l;
    // An hour warms up for a minute; a short run for its first sixth.
    l.warmup = std::min(60.0, seconds / 6.0);
    l.checkRss = !sanitizerBuild();
    return l;
}

SoakVerdict judgeSoak(const std::vector<SoakSample>& samples, const SoakLimits& limits) {
    SoakVerdict v;
    // Relies on time order: everything from the first sample at or past the warm-up counts as
    // warmed up.
    auto first = std::find_if(samples.begin(), samples.end(),
                              [&](const SoakSample& s) { return s.time >= limits.warmup; });
    const auto after = static_cast<size_t>(samples.end() - first);
    v.setups = after;
    // A quarter each for the start and end peaks, and they must not overlap.
    if (after < 2) {
        v.problems.push_back("only " + tw::toText(static_cast<long long>(after)) +
                             " question set-up(s) after the warm-up: nothing to compare");
        // A lone sample serves as both ends so the report still shows real figures; with none,
        // both stay at zero.
        if (after == 1) v.start = v.end = *first;
        return v;
    }
    // Ten set-ups give quarters of two, the first two against the last two. Two or three set-ups
    // give one each. Since at least two exist here, the windows cannot overlap and neither is
    // empty, which peak needs to dereference begin.
    const size_t quarter = std::max<size_t>(1, after / 4);
    // Each count is maximised on its own, so the result can mix figures from different set-ups.
    // Time and memory are merely those of the range's first sample, which is why they are
    // overwritten below.
    auto peak = [](auto begin, auto end) {
        SoakSample p = *begin;
        for (auto it = begin; it != end; ++it) {
            p.objects = std::max(p.objects, it->objects);
            p.bursts = std::max(p.bursts, it->bursts);
            p.components = std::max(p.components, it->components);
            p.routines = std::max(p.routines, it->routines);
            p.tweens = std::max(p.tweens, it->tweens);
        }
        return p;
    };
    v.start = peak(first, first + static_cast<std::ptrdiff_t>(quarter));
    v.end = peak(samples.end() - static_cast<std::ptrdiff_t>(quarter), samples.end());
    // Memory: the first set-up after warm-up against the last one.
    v.start.time = first->time;
    v.start.heapBytes = first->heapBytes;
    v.start.rssKb = first->rssKb;
    v.end.time = samples.back().time;
    v.end.heapBytes = samples.back().heapBytes;
    v.end.rssKb = samples.back().rssKb;

    // Only growth is a problem; shrinking passes. With a slack of 0, going from 40 to 41 already
    // fails. The slack is added to the start rather than subtracting the counts, because an
    // unsigned difference would wrap when the end is lower.
    auto count = [&](const char* what, size_t a, size_t b) {
        if (b > a + limits.countSlack)
            v.problems.push_back(std::string(what) + " grew from " + tw::toText(static_cast<long long>(a)) +
                                 " to " + tw::toText(static_cast<long long>(b)));
    };
    count("objects", v.start.objects, v.end.objects);
    count("components", v.start.components, v.end.components);
    count("routines", v.start.routines, v.end.routines);
    count("tweens", v.start.tweens, v.end.tweens);
    if (v.end.heapBytes > v.start.heapBytes + limits.heapSlackBytes)
        v.problems.push_back("live heap grew from " + megabytes(static_cast<double>(v.start.heapBytes)) +
                             " to " + megabytes(static_cast<double>(v.end.heapBytes)));
    if (limits.checkRss && v.end.rssKb > v.start.rssKb + limits.rssSlackKb)
        v.problems.push_back("resident memory grew from " +
                             megabytes(static_cast<double>(v.start.rssKb) * 1024) + " to " +
                             megabytes(static_cast<double>(v.end.rssKb) * 1024));
    return v;
}

// Builds a throwaway engine just to ask the decider, which is owned by that engine and must not be
// used after the return.
std::vector<int> soakCategories(const char* argv0, const std::optional<std::filesystem::path>& dataDir) {
    auto data = tw::locateDataDir(argv0, dataDir, {std::string(kAppName), {}});
    if (!data.empty()) tw::Resources::setRoot(data);
    tw::HeadlessRunner runner;
    tw::Engine& e = runner.engine();
    bootstrap(e, {});
    runner.load(kFirstScene);
    runner.frames(1);
    runner.load("GameScene");
    runner.frames(1);  // the loop fetches its games when it starts
    std::vector<int> out;
    auto* decider = e.findObjectOfType<GameDecider>();
    // An empty list is reported by runSoak as a failure.
    if (!decider) return out;
    for (int c = 1; c <= 12; ++c)
        if (decider->hasGamesFor(c)) out.push_back(c);
    // Play-all, as its category button starts it.
    if (decider->hasGamesFor(13)) out.push_back(13);
    return out;
}

int runSoak(const SoakOptions& options, const char* argv0, std::ostream& out, std::ostream& err) {
    const double seconds = options.minutes * 60.0;
    const SoakLimits limits = soakLimitsFor(seconds);
    const auto categories = soakCategories(argv0, options.dataDir);
    out << "soak: " << tw::toFixed(options.minutes, 1) << " simulated min per run, warm-up "
        << tw::toFixed(limits.warmup, 0) << " s, seed " << options.seed << "; categories:";
    for (int c : categories) out << ' ' << c;
    out << (categories.empty() ? " none" : "");
    if (std::find(categories.begin(), categories.end(), 13) == categories.end())
        out << " (play-all waits until every category has its games)";
    out << "; resident memory "
        << (limits.checkRss ? "checked" : "reported only (sanitizer build; live heap checked)") << std::endl;

    int passed = 0, failed = 0;
    if (categories.empty()) {
        err << "tapwise-sim: no category has all its games; nothing to soak\n";
        // Counted as a failure so that a soak which played nothing cannot exit with 0.
        ++failed;
    }
    for (int category : categories) {
        for (Player player : {Player::Right, Player::Random}) {
            // Fresh for each run, and captured by reference in the subscriber below.
            std::vector<SoakSample> samples;
            auto token = GameDecider::OnGameSetup.subscribe([&](GameDecider& d, QuizGame&) {
                SoakSample s = sample(d.engine());
                // The samples themselves are not the game's: an hour's worth is some 60 kB, four hours'
                // a quarter of a megabyte, which would read as growth. (Resident memory has room for it.)
                s.heapBytes -= std::min(s.heapBytes, samples.capacity() * sizeof(SoakSample));
                samples.push_back(s);
            });
            Options o;
            o.scene = "GameScene";
            o.category = category;
            o.seconds = seconds;
            o.player = player;
            o.seed = options.seed;
            o.dataDir = options.dataDir;
            Result r = run(o, argv0, nullptr, err);
            // Must happen before samples goes out of scope; a subscription left behind would write
            // to a dead vector in the next run and record its set-ups twice.
            GameDecider::OnGameSetup.unsubscribe(token);

            SoakVerdict v = judgeSoak(samples, limits);
            // Both inserts go to the front, so the report lists invariant breaks first, then the
            // run's error, then growth. They must precede v.ok(), which only looks at whether the
            // list is empty.
            if (!r.error.empty()) v.problems.insert(v.problems.begin(), r.error);
            if (!r.violations.empty())
                v.problems.insert(
                    v.problems.begin(),
                    tw::toText(static_cast<long long>(r.violations.size())) + " invariant break(s)");
            const bool ok = v.ok();
            ++(ok ? passed : failed);
            auto counts = [](const SoakSample& s) {
                return tw::toText(static_cast<long long>(s.objects)) + "/" +
                       tw::toText(static_cast<long long>(s.components)) + "/" +
                       tw::toText(static_cast<long long>(s.routines)) + "/" +
                       tw::toText(static_cast<long long>(s.tweens));
            };
            out << "soak: category " << category << " player " << playerName(player) << ": " << r.summary()
                << "; set-ups compared " << v.setups << "; objects/components/routines/tweens "
                << counts(v.start) << " -> " << counts(v.end) << "; heap "
                << megabytes(static_cast<double>(v.start.heapBytes)) << " -> "
                << megabytes(static_cast<double>(v.end.heapBytes)) << "; VmRSS "
                << megabytes(static_cast<double>(v.start.rssKb) * 1024) << " -> "
                << megabytes(static_cast<double>(v.end.rssKb) * 1024) << ": " << (ok ? "ok" : "FAILED");
            for (const auto& p : v.problems) out << "\n  " << p;
            out << std::endl;
        }
    }
    out << "soak: " << passed << " passed, " << failed << " failed" << std::endl;
    return failed == 0 ? 0 : 1;
}

int soakMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    SoakOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Advances the loop's own i, so the value is not read again as a flag. It takes the next
        // argument whatever it looks like: "--seed --minutes" fails later, when "--minutes" does
        // not parse as a number.
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) {
                err << "tapwise-sim: missing value after " << a << "\n";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--soak") continue;
        if (a == "--minutes") {
            if (!value(v)) return 2;
            std::string s(v);
            char* end = nullptr;
            const double m = s.empty() ? 0 : std::strtod(s.c_str(), &end);
            // The end pointer rejects trailing text such as "60x". strtod also accepts "nan" and
            // "inf"; NaN would slip through both range comparisons, so isfinite is needed.
            // Fractions are fine: 0.5 gives runs of 30 s with a 5 s warm-up.
            if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(m) || m <= 0 || m > 6000) {
                err << "tapwise-sim: --minutes needs a number of minutes above 0 (at most 6000), not '" << v
                    << "'\n";
                return 2;
            }
            o.minutes = m;
        } else if (a == "--seed") {
            if (!value(v)) return 2;
            // A minus sign parses for a signed type, so negatives need their own check.
            if (!parseWhole(v, o.seed) || o.seed < 0) {
                err << "tapwise-sim: --seed needs a whole number of 0 or more, not '" << v << "'\n";
                return 2;
            }
        } else if (a == "--datadir") {
            if (!value(v)) return 2;
            o.dataDir = std::filesystem::path(std::string(v));
        } else {
            err << "tapwise-sim: --soak takes --minutes M, --seed K and --datadir DIR, not '" << a << "'\n";
            return 2;
        }
    }
    return runSoak(o, argc > 0 ? argv[0] : nullptr, out, err);
}

}  // namespace tapwise::sim
