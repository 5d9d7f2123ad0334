/*
 * Builds the document keys and cache file names of the numbered pictures and clears outdated
 * pictures from the data folder. Name parts pass through one escaping rule, and the clean-up tests
 * files against the same alphabet, so writing and deleting agree on what a cached picture looks
 * like. Once a set is complete, two stamps kept in the preferences decide which older pictures may
 * go.
 */
#include "ads/cross_promo_files.hpp"

#include <system_error>

#include "engine/core/log.hpp"
#include "engine/storage/prefs.hpp"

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
    if (n <= 7) return prefix + std::string(kFixedNames[n - 1]);
    // From 8 on, backgrounds and apps alternate: 8 gives image8GameBg, 9 gives image9app2 and 31
    // gives image31app13.
    if (n % 2 == 0) return prefix + "GameBg";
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
        // Plain char may be signed; without the cast a byte above 127 could give a negative index
        // into kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out += ch;
        } else {
            // A slash, byte 0x2F, becomes %2F: high four bits first, then the low four.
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
    // Measured after escaping, which can triple a part's length.
    if (file.size() > kMaxFileName) return std::nullopt;
    return file;
}

bool isCacheFileName(std::string_view name) {
    if (name.size() <= 4 || name.size() > kMaxFileName || !name.ends_with(".png")) return false;
    for (char ch : name)
        if (!keptAsIs(static_cast<unsigned char>(ch)) && ch != '%') return false;
    return true;
}

std::vector<std::string> removeOldPictures(const std::filesystem::path& folder, std::string_view appId,
                                           const std::set<std::string>& keep,
                                           std::string_view previousStamp) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    if (folder.empty()) return removed;
    const std::string prefix = escapePart(appId) + "_";
    const std::string previous =
        previousStamp.empty() ? std::string() : "_v" + escapePart(previousStamp) + ".png";
    std::error_code ec;
    std::vector<fs::path> old;
    // Matches are only collected here and deleted after the walk, so the folder does not change
    // under the iterator. A read error ends the walk, and what was found so far is still handled.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isCacheFileName(name) || !name.starts_with(prefix) || keep.count(name)) continue;
        if (!previous.empty() && name.ends_with(previous)) continue;
        std::error_code sec;
        // fs::remove would also delete an empty directory, so directories are passed over.
        // symlink_status does not follow links, so a link counts as itself.
        if (fs::is_directory(it->symlink_status(sec))) continue;
        old.push_back(it->path());
    }
    for (const fs::path& p : old) {
        std::error_code rec;
        if (!fs::remove(p, rec)) continue;
        removed.push_back(p.filename().string());
    }
    if (!removed.empty())
        tw::warnOnce("crosspromo-old:" + folder.string(),
                     "Cross promotion: deleted " + std::to_string(removed.size()) +
                         " cached pictures of older documents in " + tw::escapeForLog(folder.string()) +
                         "; the current and the previous set are kept");
    for (const std::string& name : removed)
        tw::log("Cross promotion: deleted the old cached picture " + name);
    return removed;
}

std::vector<std::string> completeSet(const std::filesystem::path& folder, std::string_view appId,
                                     std::string_view stamp, const std::set<std::string>& files) {
    const std::string complete = tw::Prefs::getString(kCompleteKey);
    // Only a new stamp shifts the pair: after sets 1, 2 and 3, previous is 2. Shifting on a
    // repeated stamp would make both equal and lose the earlier set.
    if (complete != stamp) {
        tw::Prefs::setString(kPreviousKey, complete);
        tw::Prefs::setString(kCompleteKey, stamp);
    }
    return removeOldPictures(folder, appId, files, tw::Prefs::getString(kPreviousKey));
}

}  // namespace tapwise::crosspromo
