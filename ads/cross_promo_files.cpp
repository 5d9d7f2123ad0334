/*
 * Builds the document keys and cache file names for the numbered promotion images. The functions
 * keep no state, and cacheFileName passes each of its parts through escapePart before joining
 * them.
 */
#include "ads/cross_promo_files.hpp"

namespace tapwise::crosspromo {
namespace {

constexpr std::string_view kFixedNames[] = {"Background",     "Header",    "CloseButton", "app1",
                                            "DownloadButton", "MidBanner", "MidTitle"};

bool keptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

}  // namespace

std::string nameKey(int n) {
    if (n < 1 || n > kImages) return {};
    const std::string prefix = "image" + std::to_string(n);
    // Images 1 to 7 have irregular names, so they come from the table, where image n is entry n -
    // 1.
    if (n <= 7) return prefix + std::string(kFixedNames[n - 1]);
    if (n % 2 == 0) return prefix + "GameBg";
    // Image 9 gives (9 - 5) / 2 = 2, "image9app2"; image 31 gives "image31app13".
    return prefix + "app" + std::to_string((n - 5) / 2);
}

std::string downloadKey(int n) {
    return "image" + std::to_string(n) + "DownloadURL";
}

std::string linkKey(int n) {
    return "image" + std::to_string(n) + "LinkURLGplay";
}

std::string escapePart(std::string_view part) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(part.size());
    for (char ch : part) {
        // Without the unsigned cast, bytes above 127 could be negative and index outside kHex. A
        // space, 0x20, becomes "%20".
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> cacheFileName(std::string_view appId, std::string_view name,
                                         std::string_view stamp) {
    std::string file = escapePart(appId) + "_" + escapePart(name) + "_v" + escapePart(stamp) + ".png";
    // The size is taken after escaping, where a replaced byte counts as three.
    if (file.size() > kMaxFileName) return std::nullopt;
    return file;
}

}  // namespace tapwise::crosspromo
