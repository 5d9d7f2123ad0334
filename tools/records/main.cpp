// tapwise-records FILE: what a sticker or player record file holds, as JSON.
#include <iostream>
#include <string_view>

#include "tools/records/records_tool.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: tapwise-records FILE\n"
    "Prints the records of a sticker file (sticker.dat) or a player file (playerInfo.dat) as JSON.\n"
    "It never writes.\n"
    "  -h, --help  show this text\n"
    "Exit status: 0 read, 1 refused or unreadable (the reason on stderr), 2 wrong usage.\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (const std::string_view a = argv[i]; a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        }
    // A file name that begins with "-" is given as ./-name, so a mistyped flag is never read as one.
    if (argc != 2 || argv[1][0] == '-') {
        if (argc >= 2 && argv[1][0] == '-') std::cerr << "tapwise-records: unknown flag " << argv[1] << "\n";
        std::cerr << kUsage;
        return 2;
    }
    return tw::records::showRecordFile(argv[1], std::cout, std::cerr);
}
