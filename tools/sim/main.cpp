// tapwise-sim: plays any scene headless for a number of simulated seconds.
//
//   tapwise-sim --scene GameScene --category N --seconds S --player none|random|right
//               [--seed K] [--log] [--datadir DIR] [--ads-every N]
//   tapwise-sim --soak [--minutes M] [--seed K] [--datadir DIR]
//
// Prints the debug log (with --log) and ends with one summary line:
//   questions=N right=N wrong=N questionover=F alive=N peak_alive=N opened=N ads=N praise=N
//   praise_cut=N back_to_game=N
// after one "would open: URL" line per outside address the app would have opened.
// Exit status: 0 clean, 1 an invariant of the question loop broke (with --soak: a run
// broke one or grew) or the --datadir folder is not there, 2 bad flags.
#include <iostream>

#include "tools/sim/simulator.hpp"
#include "tools/sim/soak.hpp"

namespace {
constexpr const char* kUsage =
    "usage: tapwise-sim [--scene NAME] [--category N] [--seconds S] [--player none|random|right]\n"
    "                   [--seed K] [--log] [--datadir DIR] [--ads-every N]\n"
    "  --scene     MenuScreenScene (default), LevelScreenScene, GameScene, ProgressScene,\n"
    "              SettingScreen, CreditScreen or StickerScene\n"
    "  --category  the category the game scene plays: 1..12, 0 or 13 for play-all (default 0)\n"
    "  --seconds   simulated seconds to run the scene (default 60)\n"
    "  --player    who taps answers: none (default), random, or right (always the right one);\n"
    "              on the parent screens it taps their buttons and answers the grown-ups question,\n"
    "              on the sticker screen it drags stickers (right: onto the page); in the game scene\n"
    "              it leaves the home button alone, and the run fails when no question starts for\n"
    "              three simulated minutes\n"
    "  --seed      the clock's start in 100 ns ticks; the same seed replays the same run\n"
    "  --log       print the debug log\n"
    "  --datadir   the data folder (default: found next to the program); one that is not there\n"
    "              ends the run with status 1\n"
    "  --ads-every ads on: an ad is due after N activity points (a question is 1); the two ad\n"
    "              networks are in-process stand-ins that fill after 0.5 s and close after 3 s\n"
    "       tapwise-sim --soak [--minutes M] [--seed K] [--datadir DIR]\n"
    "  --soak      every category with all its games (and play-all once all have them), M simulated\n"
    "              minutes each (default 60) with the right and the random player; fails on a broken\n"
    "              invariant or when objects or memory grow\n";
}

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--soak") {
            const int status = tapwise::sim::soakMain(argc, argv, std::cout, std::cerr);
            if (status == 2) std::cerr << kUsage;
            return status;
        }
    std::string error;
    auto options = tapwise::sim::parseArgs(argc, argv, error);
    if (!options) {
        std::cerr << "tapwise-sim: " << error << "\n" << kUsage;
        return 2;
    }
    auto result = tapwise::sim::run(*options, argc > 0 ? argv[0] : nullptr,
                                    options->log ? &std::cout : nullptr, std::cerr);
    if (!result.error.empty()) {
        std::cerr << "tapwise-sim: " << result.error << "\n";
        return result.errorStatus;
    }
    for (const auto& url : result.opened) std::cout << "would open: " << url << '\n';
    std::cout << result.summary() << std::endl;
    if (!result.violations.empty()) {
        std::cerr << "tapwise-sim: " << result.violations.size() << " invariant break(s)\n";
        return 1;
    }
    return 0;
}
