#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"

namespace tw {

/** Why an address may not be opened; None when it may. */
enum class UrlProblem {
    None,
    Empty,
    TooLong,       // more than UrlOpener::kMaxLength bytes
    BadCharacter,  // a control character, a space, or a byte outside printable ASCII
    BadScheme,     // not http or https (web), not mailto (mail)
    NoHost,        // "http:" without "//" and a host
    BadMailAddress,
    UserInfo,         // "user:pass@" before the host: the text a reader takes for the host is not the host
    BadHost,          // not a host name, an IPv4 address or a bracketed IPv6 address, or a bad port
    NotUrlCharacter,  // printable, but not a character RFC 3986 allows there (quotes, backticks, <>{}|\^ ...)
    BadEscape,        // a "%" not followed by two hex digits
    HeaderField,      // a mail field other than one subject and one body (cc, bcc, to ...)
    SecondQuery,      // a second "?" in a mail link: fields after it would belong to someone else
};

/** A short reason for log lines, e.g. "not an http or https address". */
[[nodiscard]] std::string_view describe(UrlProblem p);

/**
 * Hands an address that passed the checks to the system. The window back end
 * has one that starts the desktop's link opener; everywhere else a
 * UrlRecorder stands in.
 */
class UrlLauncher {
  public:
    virtual ~UrlLauncher() = default;
    /** True when the system took the address; false when nothing will open it. */
    virtual bool launch(const std::string& url) = 0;
    /**
     * Why the last launch failed, in words for the person at the machine (what
     * is missing and what to install); empty when there is nothing to add.
     */
    [[nodiscard]] virtual std::string whyFailed() const { return {}; }
    /** Called at every frame start: a launcher that started programs learns here how they ended. */
    virtual void poll() {}
};

/** Keeps the addresses instead of opening them (tests, tapwise-sim, screenshot runs). */
class UrlRecorder : public UrlLauncher {
  public:
    std::vector<std::string> urls;
    bool launch(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
};

/**
 * The one way the app opens an outside address. Only http and https web
 * addresses (openWeb) and mailto links (openMail, for the feedback mail)
 * pass; an address that is empty, longer than kMaxLength bytes, or holds a
 * control character, a space or any byte outside printable ASCII is refused
 * whole, never trimmed or repaired. Nothing runs a shell.
 *
 * A web address is checked as a URL: "//", a host name, an IPv4 address or
 * a bracketed IPv6 address with an optional port, no userinfo ("a@" before
 * the host, which people and programs read differently), and after the host
 * only the characters RFC 3986 allows there, every "%" starting an escape of
 * two hex digits. A mail link holds exactly one plain address (letters,
 * digits and ".+-_" before the "@", a host name after it) and at most a
 * subject and a body: a "?" or a cc, bcc or to field that came in with the
 * address is refused, so a setting cannot add recipients.
 *
 * Every refusal is a warning (stderr once per address in a run) with the
 * reason and the address escaped for the log. An address the launcher could
 * not hand on is a warning too, with the launcher's reason, said on stderr
 * once per reason (a missing link opener is one line, however many links
 * are tapped); only an address handed on is logged as opened.
 *
 * One per engine (engine.system<UrlOpener>()); its launcher is a UrlRecorder
 * until the window back end installs the real one, so headless runs open
 * nothing and keep what they would have opened.
 */
class UrlOpener : public Subsystem {
  public:
    static constexpr size_t kMaxLength = 2048;

    explicit UrlOpener(Engine&);

    /** Lets the launcher see how the programs it started ended. */
    void onFrameBegin() override;

    /** Opens an http or https address. False (with a log line) when refused or the system failed. */
    bool openWeb(std::string_view url);
    /** Opens a mailto: link with one address ("mailto:a@b.example?subject=..."). False when refused or
     * failed. */
    bool openMail(std::string_view link);

    /** The checks of openWeb and openMail, without opening. */
    [[nodiscard]] static UrlProblem checkWeb(std::string_view url);
    [[nodiscard]] static UrlProblem checkMail(std::string_view link);
    /**
     * The check of a configured mail address (the "supportMail" setting) before
     * the app adds its own subject and body: one plain address and nothing
     * else, so any "?" (a field of its own) is a HeaderField.
     */
    [[nodiscard]] static UrlProblem checkMailAddress(std::string_view address);

    /**
     * Whether openWeb would take the address, asked before anything is shown
     * for it (the parental gate): false warns once per address with the
     * reason and `what` the address was for ("the store page"), so a grown-up
     * who would answer the gate for nothing is told.
     */
    static bool willOpenWeb(std::string_view url, std::string_view what);
    /** The one line for a refused address (stderr once per address in a run); `what` may be empty. */
    static void warnRefused(std::string_view url, UrlProblem problem, std::string_view what);
    /** The one line for a link whose setting is empty (stderr once per setting in a run). */
    static void warnEmptySetting(std::string_view settingKey, std::string_view what);

    /** Replaces the launcher; nullptr puts a fresh recorder back. */
    void setLauncher(std::unique_ptr<UrlLauncher> launcher);
    /** The launcher when it is a recorder (headless), else nullptr. */
    [[nodiscard]] UrlRecorder* recorder() const;
    /** Every address handed to the launcher so far, in order, whichever launcher it was. */
    [[nodiscard]] const std::vector<std::string>& opened() const { return opened_; }
    void clearOpened() { opened_.clear(); }

  private:
    bool hand(std::string_view url, UrlProblem problem);
    std::unique_ptr<UrlLauncher> launcher_;
    std::vector<std::string> opened_;
};

}  // namespace tw
