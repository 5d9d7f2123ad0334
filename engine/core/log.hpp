#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

/**
 * The debug log: free-text lines, no levels. Every line goes to the sinks in
 * order; the app adds a stderr sink only with --verbose, tests capture.
 *
 * A warning is a log line that the person at the machine needs to see even
 * without --verbose (a missing picture, preferences that cannot be saved):
 * once the app has turned warnings on, it also goes to stderr, after the
 * app's prefix, unless every line is echoed there anyway.
 */
class Log {
  public:
    using Sink = std::function<void(std::string_view)>;

    static void write(std::string_view line);
    /** Writes a warning: a log line, and (when turned on) one on stderr. */
    static void warn(std::string_view line);
    /**
     * Writes a warning the first time `key` (a file's path, a setting's name)
     * is warned about in this run; later calls with the same key write only the
     * log line, so stderr says each problem once while the log keeps them all.
     */
    static void warnOnce(std::string_view key, std::string_view line);
    /** Forgets which keys warnOnce has seen (tests). */
    static void resetWarnedKeys();
    /** Sends warnings to stderr too, each after `prefix` (e.g. "tapwise: "); off by default. */
    static void setWarningsToStderr(bool on, std::string prefix = {});
    /** Adds a sink; returns an id for removeSink. */
    static int addSink(Sink sink);
    static void removeSink(int id);
    /** Mirror every line to stderr (the --verbose switch). */
    static void setEcho(bool on);
};

/** Captures every log line while it lives (tests). */
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
    [[nodiscard]] bool contains(std::string_view text) const;
    [[nodiscard]] int count(std::string_view text) const;
    void clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
    int id_;
};

/**
 * Text from outside the program (a downloaded link, the bytes of a broken
 * file) made safe to log: control characters, backslashes and bytes outside
 * printable ASCII become "\xNN", so no escape sequence reaches a terminal.
 * Lines longer than `maxBytes` end in "...".
 */
[[nodiscard]] std::string escapeForLog(std::string_view text, std::size_t maxBytes = 200);

/** Shorthand for Log::write. */
inline void log(std::string_view line) {
    Log::write(line);
}

/** Shorthand for Log::warn. */
inline void warn(std::string_view line) {
    Log::warn(line);
}

/** Shorthand for Log::warnOnce. */
inline void warnOnce(std::string_view key, std::string_view line) {
    Log::warnOnce(key, line);
}

}  // namespace tw
