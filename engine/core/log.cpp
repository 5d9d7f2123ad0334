/*
 * Fans log lines out to registered sinks and, when asked, to stderr. warnOnce leads to warn and
 * warn ends in write, so a line reaches the sinks whichever entry point is used; the flags and the
 * key set only decide what stderr shows. LogCapture is an ordinary sink tied to an object's
 * lifetime.
 */
#include "engine/core/log.hpp"

#include <algorithm>
#include <cstdio>
#include <set>

namespace tw {
namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
};
std::vector<SinkEntry>& sinks() {
    static std::vector<SinkEntry> s;
    return s;
}
int nextId = 1;
bool echo = false;
bool warningsToStderr = false;
std::string& warningPrefix() {
    static std::string p;
    return p;
}
std::set<std::string, std::less<>>& warnedKeys() {
    static std::set<std::string, std::less<>> k;
    return k;
}
}  // namespace

void Log::write(std::string_view line) {
    if (echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    // A sink may add or remove sinks while it runs; walk a copy.
    auto snapshot = sinks();
    // A sink removed during this walk still receives the current line; one added during it starts
    // with the next.
    for (auto& e : snapshot) e.sink(line);
}

void Log::warn(std::string_view line) {
    // With echo on, write already puts the line on stderr, so printing it here too would show it
    // twice.
    if (warningsToStderr && !echo) {
        const std::string& prefix = warningPrefix();
        std::fwrite(prefix.data(), 1, prefix.size(), stderr);
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    write(line);
}

void Log::warnOnce(std::string_view key, std::string_view line) {
    auto& keys = warnedKeys();
    if (keys.find(key) != keys.end()) {
        write(line);
        return;
    }
    // The key is recorded even while stderr warnings are off, so turning them on later does not
    // bring a repeated key back to stderr.
    keys.emplace(key);
    warn(line);
}

void Log::resetWarnedKeys() {
    warnedKeys().clear();
}

void Log::setWarningsToStderr(bool on, std::string prefix) {
    warningsToStderr = on;
    warningPrefix() = std::move(prefix);
}

int Log::addSink(Sink sink) {
    int id = nextId++;
    sinks().push_back({id, std::move(sink)});
    return id;
}

void Log::removeSink(int id) {
    auto& s = sinks();
    s.erase(std::remove_if(s.begin(), s.end(), [id](const SinkEntry& e) { return e.id == id; }), s.end());
}

void Log::setEcho(bool on) {
    echo = on;
}

std::string escapeForLog(std::string_view text, std::size_t maxBytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Counts input bytes, not output: with maxBytes 3, "abcd" gives "abc..." while "abc" stays
        // whole.
        if (i == maxBytes) {
            out += "...";
            break;
        }
        // Unsigned, so that bytes from 0x80 up do not become negative indexes into kHex.
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

// The sink captures this, so the destructor must unregister it before lines_ goes away.
LogCapture::LogCapture() : id_(Log::addSink([this](std::string_view l) { lines_.emplace_back(l); })) {}
LogCapture::~LogCapture() {
    Log::removeSink(id_);
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

// Counts matching lines, not occurrences; an empty text matches every line.
int LogCapture::count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

}  // namespace tw
