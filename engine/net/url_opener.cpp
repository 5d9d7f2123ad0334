/*
 * Checks outside addresses and passes the accepted ones to a replaceable launcher. Opening a web
 * or mail address first runs its static check, then gives the verdict to one shared step that logs
 * a refusal or records the address and launches it. Both checks begin with the same length and
 * character test, so the later parsing sees only printable ASCII. A launcher is present from
 * construction on, a recorder unless another is installed.
 */
#include "engine/net/url_opener.hpp"

#include <cctype>

#include "engine/core/log.hpp"

namespace tw {
namespace {

bool printableAscii(std::string_view s) {
    // The bytes are read as unsigned, since with a signed char those from 0x80 up would be
    // negative and compare wrongly.
    for (unsigned char c : s)
        if (c <= 0x20 || c >= 0x7f) return false;  // controls, space, DEL and every non-ASCII byte
    return true;
}

/** The scheme in lower case ("" when the text has none: no ':' or a non-letter start). */
std::string schemeOf(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string out;
    for (size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // Digits, '+', '-' and '.' count only after the first letter. A '/' before the first colon
        // fails here, so a relative path containing a colon has no scheme.
        const bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return {};
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

UrlProblem basic(std::string_view url) {
    if (url.empty()) return UrlProblem::Empty;
    if (url.size() > UrlOpener::kMaxLength) return UrlProblem::TooLong;
    if (!printableAscii(url)) return UrlProblem::BadCharacter;
    return UrlProblem::None;
}

/** A readable, bounded copy for log lines: controls as \xNN, at most 160 bytes. */
std::string shown(std::string_view url) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    // The limit counts input bytes; each escaped one becomes four characters, such as a tab
    // turning into \x09.
    for (unsigned char c : url.substr(0, 160)) {
        if (c < 0x20 || c >= 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (url.size() > 160) out += "... (" + std::to_string(url.size()) + " bytes)";
    return out;
}

}  // namespace

std::string_view describe(UrlProblem p) {
    switch (p) {
        case UrlProblem::None:
            return "fine";
        case UrlProblem::Empty:
            return "empty address";
        case UrlProblem::TooLong:
            // This number is written by hand and has to change together with kMaxLength.
            return "longer than 2048 bytes";
        case UrlProblem::BadCharacter:
            return "a control character, a space or a byte outside printable ASCII";
        case UrlProblem::BadScheme:
            return "not an address this app opens";
        case UrlProblem::NoHost:
            return "no host after the scheme";
        case UrlProblem::BadMailAddress:
            return "not one mail address";
    }
    return "unknown";
}

UrlOpener::UrlOpener(Engine&) : launcher_(std::make_unique<UrlRecorder>()) {}

UrlProblem UrlOpener::checkWeb(std::string_view url) {
    if (auto p = basic(url); p != UrlProblem::None) return p;
    const std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https") return UrlProblem::BadScheme;
    // The scheme text is as long as the part before the colon, so for "https" this skips 6
    // characters.
    std::string_view rest = url.substr(scheme.size() + 1);
    if (rest.substr(0, 2) != "//") return UrlProblem::NoHost;
    rest.remove_prefix(2);
    // Without a path, query or fragment this is npos, and substr then takes all the rest as the
    // host.
    const size_t hostEnd = rest.find_first_of("/?#");
    if (rest.substr(0, hostEnd).empty()) return UrlProblem::NoHost;
    return UrlProblem::None;
}

UrlProblem UrlOpener::checkMail(std::string_view link) {
    if (auto p = basic(link); p != UrlProblem::None) return p;
    if (schemeOf(link) != "mailto") return UrlProblem::BadScheme;
    std::string_view address = link.substr(7);  // "mailto:"
    // Only the part before '?' is tested as an address; subject and other fields follow it.
    address = address.substr(0, address.find('?'));
    const size_t at = address.find('@');
    // Needs exactly one '@' with text on both sides; an empty address fails too, as it has none.
    // Commas and semicolons are refused because they can separate several addresses.
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size() ||
        address.find('@', at + 1) != std::string_view::npos ||
        address.find_first_of(",;&#%") != std::string_view::npos)
        return UrlProblem::BadMailAddress;
    return UrlProblem::None;
}

bool UrlOpener::hand(std::string_view url, UrlProblem problem) {
    if (problem != UrlProblem::None) {
        log("URL refused (" + std::string(describe(problem)) + "): " + shown(url));
        return false;
    }
    std::string copy(url);
    // Recorded before launching, so opened() also lists addresses the launcher then failed to
    // take, but not refused ones.
    opened_.push_back(copy);
    const bool recorded = recorder() != nullptr;
    if (!launcher_->launch(copy)) {
        // The address can be logged as it is: the checks have already ruled out control
        // characters.
        log("URL could not be opened: " + copy);
        return false;
    }
    log((recorded ? "URL recorded (not opened here): " : "URL opened: ") + copy);
    return true;
}

bool UrlOpener::openWeb(std::string_view url) {
    return hand(url, checkWeb(url));
}

bool UrlOpener::openMail(std::string_view link) {
    return hand(link, checkMail(link));
}

// Replacing the launcher destroys the old one, so a pointer got earlier from recorder() dangles
// and the addresses kept in it are lost; opened_ is untouched. Null is swapped for a recorder
// because hand() calls the launcher without testing it.
void UrlOpener::setLauncher(std::unique_ptr<UrlLauncher> launcher) {
    launcher_ = launcher ? std::move(launcher) : std::make_unique<UrlRecorder>();
}

UrlRecorder* UrlOpener::recorder() const {
    return dynamic_cast<UrlRecorder*>(launcher_.get());
}

}  // namespace tw
