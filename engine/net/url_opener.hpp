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
};

/** A short reason for log lines, e.g. "not an http or https address". */
[[nodiscard]] std::string_view describe(UrlProblem p);

/**
 * Hands an address that passed the checks to the system. The window back end
 * has one that calls SDL_OpenURL; everywhere else a UrlRecorder stands in.
 */
class UrlLauncher {
  public:
    virtual ~UrlLauncher() = default;
    /** True when the system took the address. */
    virtual bool launch(const std::string& url) = 0;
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
 * whole and logged, never trimmed or repaired. Nothing runs a shell.
 *
 * One per engine (engine.system<UrlOpener>()); its launcher is a UrlRecorder
 * until the window back end installs the real one, so headless runs open
 * nothing and keep what they would have opened.
 */
class UrlOpener : public Subsystem {
  public:
    static constexpr size_t kMaxLength = 2048;

    explicit UrlOpener(Engine&);

    /** Opens an http or https address. False (with a log line) when refused or the system failed. */
    bool openWeb(std::string_view url);
    /** Opens a mailto: link with one address ("mailto:a@b.example?subject=..."). False when refused or
     * failed. */
    bool openMail(std::string_view link);

    /** The checks of openWeb and openMail, without opening. */
    [[nodiscard]] static UrlProblem checkWeb(std::string_view url);
    [[nodiscard]] static UrlProblem checkMail(std::string_view link);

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
