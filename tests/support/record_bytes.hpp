#pragma once
// Record files written out by hand: the golden files under
// tests/engine/storage/golden/ are annotated hex (two hex digits per byte,
// "text" for the bytes of an ASCII string, # to the end of a line a note),
// so a variant is the golden text with one line changed.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace recordtest {

using Bytes = std::vector<unsigned char>;

/** The bytes an annotated hex text stands for; fails the test on a malformed text. */
inline Bytes parseHex(std::string_view text) {
    Bytes out;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '"') {
            const size_t end = text.find('"', i + 1);
            if (end == std::string_view::npos) {
                ADD_FAILURE() << "unclosed string at " << i;
                return out;
            }
            out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(i + 1),
                       text.begin() + static_cast<std::ptrdiff_t>(end));
            i = end + 1;
        } else if (std::isxdigit(static_cast<unsigned char>(c))) {
            if (i + 1 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
                ADD_FAILURE() << "odd hex digit at " << i;
                return out;
            }
            out.push_back(static_cast<unsigned char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
            i += 2;
        } else {
            if (!std::isspace(static_cast<unsigned char>(c))) {
                ADD_FAILURE() << "unexpected '" << c << "' at " << i;
                return out;
            }
            ++i;
        }
    }
    return out;
}

/** The text of a golden file in tests/engine/storage/golden/. */
inline std::string goldenText(const std::string& name) {
    std::ifstream in(std::filesystem::path(TAPWISE_SOURCE_DIR) / "tests/engine/storage/golden" / name);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_FALSE(s.str().empty()) << name;
    return s.str();
}

/** `text` with its one occurrence of `from` replaced by `to`; fails the test when `from` is not there once.
 */
inline std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const size_t at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) {
        ADD_FAILURE() << "the golden text does not hold exactly one \"" << from << "\"";
        return text;
    }
    text.replace(at, from.size(), to);
    return text;
}

/** Writes bytes to a file as they are (no temporary file: tests put broken files in place). */
inline void writeRaw(const std::filesystem::path& file, const Bytes& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readRaw(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace recordtest
