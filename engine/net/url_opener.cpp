/*
 * Checks web addresses and mailto links and passes the accepted ones, unchanged, to the launcher.
 * openWeb and openMail run their check first and give the text and its verdict to hand, which
 * warns and stops on a problem, or else notes the address and launches it. The checks go from the
 * outside in (length and bytes, scheme, host or mail address, then the rest) and return the first
 * problem they meet. They keep no state, so willOpenWeb can ask openWeb's question without
 * launching. launcher_ is never null, which hand and onFrameBegin rely on.
 */
#include "engine/net/url_opener.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/log.hpp"

namespace tw {
namespace {

bool printableAscii(std::string_view s) {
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
        const bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return {};
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

// Must run before the other checks: after it they deal with at most kMaxLength bytes, all of them
// from 0x21 to 0x7e.
UrlProblem basic(std::string_view url) {
    if (url.empty()) return UrlProblem::Empty;
    if (url.size() > UrlOpener::kMaxLength) return UrlProblem::TooLong;
    if (!printableAscii(url)) return UrlProblem::BadCharacter;
    return UrlProblem::None;
}

/** A bounded copy for log lines: outside text escaped, at most 160 bytes and the length when longer. */
std::string shown(std::string_view url) {
    std::string out = escapeForLog(url, 160);
    if (url.size() > 160) out += " (" + std::to_string(url.size()) + " bytes)";
    return out;
}

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool isUnreserved(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}

/**
 * RFC 3986 sub-delims without the single quote: a quote is allowed by the
 * grammar but ends a quoted argument in the handlers that take the address
 * next (a desktop file's Exec line, a mail program's command), and no
 * address this app opens needs one.
 */
bool isSubDelim(char c) {
    return std::string_view("!$&()*+,;=").find(c) != std::string_view::npos;
}

/**
 * The text after the host (path, query, fragment): every byte a pchar, "/",
 * "?" or the one "#", every "%" an escape of two hex digits.
 */
UrlProblem checkTail(std::string_view tail) {
    bool fragment = false;
    for (size_t i = 0; i < tail.size(); ++i) {
        const char c = tail[i];
        if (c == '%') {
            // Both digits must lie inside the tail: for "%4" i is 0 and i + 2 equals the size, so
            // it is refused before tail[i + 2] is read.
            if (i + 2 >= tail.size() || !isHex(tail[i + 1]) || !isHex(tail[i + 2]))
                return UrlProblem::BadEscape;
            // Stops on the second digit, and the loop's ++i leaves the escape. Nothing is decoded:
            // "%2F" stays three characters.
            i += 2;
            continue;
        }
        if (c == '#') {
            if (fragment) return UrlProblem::NotUrlCharacter;
            fragment = true;
            continue;
        }
        if (isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/' || c == '?') continue;
        return UrlProblem::NotUrlCharacter;
    }
    return UrlProblem::None;
}

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

/** A host name of labels (letters, digits, inner hyphens, at most 63 each) or a dotted IPv4 address. */
bool goodHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    size_t labels = 0;
    bool numeric = true;
    std::string_view rest = host;
    while (true) {
        const size_t dot = rest.find('.');
        const std::string_view label = rest.substr(0, dot);
        // The empty test comes first because front() and back() need a character. It also refuses
        // a leading, doubled or trailing dot, so "example.com." fails.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
        numeric = numeric && allDigits(label);
        // The length test keeps std::stoi to at most three digits. A label such as "256" clears
        // numeric, but that counts only when the whole host is digits and dots: "256.example" is
        // still a name.
        if (allDigits(label) && (label.size() > 3 || std::stoi(std::string(label)) > 255)) numeric = false;
        ++labels;
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    // All digits: an IPv4 address, and then exactly four parts of 0 to 255.
    bool digitsOnly = true;
    for (char c : host) digitsOnly = digitsOnly && (c == '.' || std::isdigit(static_cast<unsigned char>(c)));
    if (digitsOnly) return numeric && labels == 4;
    return true;
}

/** The inside of "[...]": hex groups and colons, an IPv4 tail allowed. */
bool goodIpv6(std::string_view inside) {
    if (inside.size() < 2 || inside.size() > 45) return false;
    size_t colons = 0;
    for (char c : inside) {
        if (c == ':')
            ++colons;
        else if (!isHex(c) && c != '.')
            return false;
    }
    return colons >= 2 && colons <= 7;
}

/** "host", "host:port", "[v6]" or "[v6]:port". */
bool goodHostAndPort(std::string_view authority) {
    std::string_view host = authority, port;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        if (!goodIpv6(authority.substr(1, close - 1))) return false;
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return false;
            hasPort = true;
            port = after.substr(1);
        }
    } else {
        // Splits at the first colon, so an IPv6 address without brackets fails: "fe80::1" gives
        // the host "fe80" and the port ":1", which is not all digits.
        const size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            hasPort = true;
            port = authority.substr(colon + 1);
            host = authority.substr(0, colon);
        }
        if (!goodHostName(host)) return false;
    }
    // The order of the tests guards std::stoi: it sees one to five digits, at most 99999, which
    // fits an int. An empty port ("host:") is refused, as are 0 and 65536.
    if (hasPort && (!allDigits(port) || port.size() > 5 || std::stoi(std::string(port)) > 65535 ||
                    std::stoi(std::string(port)) == 0))
        return false;
    return true;
}

/** One plain mail address: letters, digits and ".+-_" before the one "@", a host name after it. */
bool goodMailAddress(std::string_view address) {
    const size_t at = address.find('@');
    // at is also the length of the part before the "@", so this limits it to 64 characters, and
    // refusing 0 gives front() and back() below a character to read.
    if (at == std::string_view::npos || at == 0 || at > 64) return false;
    // A second "@" stays in domain, where goodHostName refuses it.
    const std::string_view local = address.substr(0, at), domain = address.substr(at + 1);
    for (char c : local)
        if (!std::isalnum(static_cast<unsigned char>(c)) &&
            std::string_view(".+-_").find(c) == std::string_view::npos)
            return false;
    if (local.front() == '.' || local.back() == '.') return false;
    // A bare IPv4 address after the "@" is not a mail domain here.
    return domain.find('.') != std::string_view::npos && goodHostName(domain) &&
           !allDigits(domain.substr(domain.rfind('.') + 1));
}

}  // namespace

std::string_view describe(UrlProblem p) {
    // Without a default label a compiler can point out an enumerator that has no case.
    switch (p) {
        case UrlProblem::None:
            return "fine";
        case UrlProblem::Empty:
            return "empty address";
        case UrlProblem::TooLong:
            // The number is written out here and has to follow UrlOpener::kMaxLength.
            return "longer than 2048 bytes";
        case UrlProblem::BadCharacter:
            return "a control character, a space or a byte outside printable ASCII";
        case UrlProblem::BadScheme:
            return "not an address this app opens";
        case UrlProblem::NoHost:
            return "no host after the scheme";
        case UrlProblem::BadMailAddress:
            return "not one plain mail address";
        case UrlProblem::UserInfo:
            return "a user name or password before the host";
        case UrlProblem::BadHost:
            return "not a host name, an IPv4 or bracketed IPv6 address, or a bad port";
        case UrlProblem::NotUrlCharacter:
            return "a character a URL may not hold there";
        case UrlProblem::BadEscape:
            return "a \"%\" without two hex digits after it";
        case UrlProblem::HeaderField:
            return "a mail field other than one subject and one body";
        case UrlProblem::SecondQuery:
            return "a second \"?\"";
    }
    return "unknown";
}

UrlOpener::UrlOpener(Engine&) : launcher_(std::make_unique<UrlRecorder>()) {}

UrlProblem UrlOpener::checkWeb(std::string_view url) {
    if (auto p = basic(url); p != UrlProblem::None) return p;
    const std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https") return UrlProblem::BadScheme;
    std::string_view rest = url.substr(scheme.size() + 1);
    if (rest.substr(0, 2) != "//") return UrlProblem::NoHost;
    rest.remove_prefix(2);
    // Browsers end the host at a backslash as at a slash, so the host is read that way here too:
    // "user@evil.example\@www.example.com" is a user name before evil.example, not www.example.com.
    const size_t hostEnd = std::min(rest.find_first_of("/?#\\"), rest.size());
    const std::string_view authority = rest.substr(0, hostEnd);
    if (authority.empty()) return UrlProblem::NoHost;
    // goodHostAndPort would refuse an "@" too, but the reason would then be NotUrlCharacter. An
    // "@" in the path is not part of authority and is allowed by checkTail.
    if (authority.find('@') != std::string_view::npos) return UrlProblem::UserInfo;
    if (!goodHostAndPort(authority)) {
        // The host is already refused; the loop only picks the reason. "a<b.example" gives
        // NotUrlCharacter, while "a_b.example" holds only URL characters and gives BadHost.
        for (char c : authority)
            if (!isUnreserved(c) && !isSubDelim(c) && c != ':' && c != '[' && c != ']' && c != '%')
                return UrlProblem::NotUrlCharacter;
        return UrlProblem::BadHost;
    }
    // The tail still starts with the character that ended the host. If that is a backslash,
    // checkTail refuses it at once.
    return checkTail(rest.substr(hostEnd));
}

UrlProblem UrlOpener::checkMail(std::string_view link) {
    if (auto p = basic(link); p != UrlProblem::None) return p;
    if (schemeOf(link) != "mailto") return UrlProblem::BadScheme;
    const std::string_view rest = link.substr(7);  // "mailto:"
    const size_t query = rest.find('?');
    if (!goodMailAddress(rest.substr(0, query))) return UrlProblem::BadMailAddress;
    if (query == std::string_view::npos) return UrlProblem::None;
    std::string_view fields = rest.substr(query + 1);
    // Has to be tested here, because checkTail lets a "?" through.
    if (fields.find('?') != std::string_view::npos) return UrlProblem::SecondQuery;
    bool subject = false, body = false;
    while (true) {
        const size_t amp = fields.find('&');
        // An empty field, left by a trailing "&" or by a link that ends in "?", has no "=" and is
        // refused below as HeaderField.
        const std::string_view field = fields.substr(0, amp);
        const size_t eq = field.find('=');
        std::string name(field.substr(0, eq));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // For any other name seen refers to body, but the next test refuses such a name before it
        // looks at seen.
        bool& seen = name == "subject" ? subject : body;
        if ((name != "subject" && name != "body") || seen || eq == std::string_view::npos)
            return UrlProblem::HeaderField;
        seen = true;
        const std::string_view value = field.substr(eq + 1);
        // checkTail accepts one "#" because it also serves web fragments, so a mail value needs
        // this test of its own.
        if (value.find('#') != std::string_view::npos) return UrlProblem::NotUrlCharacter;
        if (auto p = checkTail(value); p != UrlProblem::None) return p;
        if (amp == std::string_view::npos) break;
        fields.remove_prefix(amp + 1);
    }
    return UrlProblem::None;
}

UrlProblem UrlOpener::checkMailAddress(std::string_view address) {
    if (auto p = basic(address); p != UrlProblem::None) return p;
    if (address.find('?') != std::string_view::npos) return UrlProblem::HeaderField;
    return goodMailAddress(address) ? UrlProblem::None : UrlProblem::BadMailAddress;
}

void UrlOpener::warnRefused(std::string_view url, UrlProblem problem, std::string_view what) {
    const std::string text = shown(url);
    std::string line = "URL refused (" + std::string(describe(problem)) + "): " + text;
    if (!what.empty()) line += "; " + std::string(what) + " opens nothing";
    // hand and willOpenWeb share this key, so an address refused when asked about and again when
    // opened counts as the same warning.
    warnOnce("URL refused: " + std::string(url), line);  // keyed on the whole address, shown shortened
}

bool UrlOpener::hand(std::string_view url, UrlProblem problem) {
    if (problem != UrlProblem::None) {
        warnRefused(url, problem, {});
        return false;
    }
    std::string copy(url);
    // Noted before the launch, so opened() also lists addresses the launcher then fails to open.
    opened_.push_back(copy);
    const bool recorded = recorder() != nullptr;
    if (!launcher_->launch(copy)) {
        // Asked right after the failure, since whyFailed speaks of the last launch only.
        const std::string why = launcher_->whyFailed();
        if (why.empty())
            warnOnce("URL failed: " + copy, "URL could not be opened: " + shown(copy));
        else  // one reason, said once however many links meet it; the log keeps every address
            warnOnce("URL failed because: " + why,
                     "URL could not be opened: " + shown(copy) + " (" + why + ")");
        return false;
    }
    // The address is logged without escaping: only printable ASCII without spaces gets past the
    // checks to this point.
    log((recorded ? "URL recorded (not opened here): " : "URL opened: ") + copy);
    return true;
}

bool UrlOpener::willOpenWeb(std::string_view url, std::string_view what) {
    const UrlProblem problem = checkWeb(url);
    if (problem != UrlProblem::None) warnRefused(url, problem, what);
    return problem == UrlProblem::None;
}

void UrlOpener::warnEmptySetting(std::string_view settingKey, std::string_view what) {
    warnOnce(
        "empty setting: " + std::string(settingKey),
        "the setting \"" + std::string(settingKey) + "\" is empty; " + std::string(what) + " opens nothing");
}

bool UrlOpener::openWeb(std::string_view url) {
    return hand(url, checkWeb(url));
}

bool UrlOpener::openMail(std::string_view link) {
    return hand(link, checkMail(link));
}

void UrlOpener::onFrameBegin() {
    launcher_->poll();
}

void UrlOpener::setLauncher(std::unique_ptr<UrlLauncher> launcher) {
    // The old launcher is destroyed here, and a recorder's urls go with it; opened_ is kept and
    // spans both.
    launcher_ = launcher ? std::move(launcher) : std::make_unique<UrlRecorder>();
}

UrlRecorder* UrlOpener::recorder() const {
    // The pointer is borrowed and ends with the next setLauncher.
    return dynamic_cast<UrlRecorder*>(launcher_.get());
}

}  // namespace tw
