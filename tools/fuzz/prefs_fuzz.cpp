// Fuzz target for the preference file reader: any bytes on disk must load
// without a crash, and a file that does not parse is kept aside byte for
// byte (never lost, never overwritten).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/storage/prefs.hpp"

namespace fs = std::filesystem;

namespace {
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir =
        fs::temp_directory_path() / ("tapwise-prefs-fuzz-" + std::to_string(::getpid()));
    std::string bytes(reinterpret_cast<const char*>(data), size);

    // The parser alone, and a round trip of whatever it accepts.
    if (auto parsed = tw::Prefs::parse(bytes)) {
        auto again = tw::Prefs::parse(tw::Prefs::serialize(*parsed));
        if (!again || again->size() != parsed->size()) std::abort();
    }

    // The whole load path on a real file.
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    {
        std::ofstream out(dir / "prefs.json", std::ios::binary);
        out << bytes;
    }
    bool valid = tw::Prefs::parse(bytes).has_value();
    tw::Prefs::open(dir);
    tw::Prefs::setInt("music", 1);  // a write after a bad load must not touch the kept file
    (void)tw::Prefs::getString("jsonversion");
    tw::Prefs::close();
    if (!valid && readAll(dir / "prefs.json.corrupt") != bytes) std::abort();
    fs::remove_all(dir, ec);
    return 0;
}
