#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

/**
 * The debug log: free-text lines, no levels. Every line goes to the sinks in
 * order; the app adds a stderr sink only with --verbose, tests capture.
 */
class Log {
  public:
    using Sink = std::function<void(std::string_view)>;

    static void write(std::string_view line);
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

/** Shorthand for Log::write. */
inline void log(std::string_view line) {
    Log::write(line);
}

}  // namespace tw
