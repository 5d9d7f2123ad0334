// tapwise-records FILE: what a sticker or player record file holds, as JSON.
#include <iostream>
#include <string_view>

#include "tools/records/records_tool.hpp"

int main(int argc, char** argv) {
    if (argc != 2 || std::string_view(argv[1]) == "--help") {
        (argc == 2 ? std::cout : std::cerr)
            << "Usage: tapwise-records FILE\n"
               "Prints the records of a sticker file (sticker.dat) or a player file (playerInfo.dat) as "
               "JSON.\n"
               "Exit status: 0 read, 1 refused or unreadable (the reason on stderr), 2 wrong usage.\n";
        return argc == 2 ? 0 : 2;
    }
    return tw::records::showRecordFile(argv[1], std::cout, std::cerr);
}
