// Tapwise: parse the flags, pick a back end, run.
#include <cstdio>
#include <string_view>

#include "app/app_info.hpp"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "-v" || a == "--version") {
            std::printf("%.*s %.*s\n", static_cast<int>(tapwise::kProductName.size()), tapwise::kProductName.data(),
                        static_cast<int>(tapwise::versionString().size()), tapwise::versionString().data());
            return 0;
        }
    }
    std::puts("Tapwise: the window front end is not built yet; nothing to show.");
    return 0;
}
