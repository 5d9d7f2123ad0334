#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tw {

/**
 * A read-only view into a parsed JSON document. Copies are cheap and share
 * the document, which lives as long as any view into it. Looking up what is
 * not there gives an absent view instead of throwing, so a chain such as
 * doc["weights"]["first"].text() is safe at every step.
 *
 * Every value has a text, the way documents written by hand expect it: a
 * string its characters, an integer in decimal, any other number in the
 * shortest form that reads back the same (7.0 is "7", 7.5 is "7.5"), true
 * "True", false "False". Null, absent values, objects and arrays have none.
 */
class Json {
  public:
    /** An absent view. */
    Json() = default;

    /**
     * Parses a whole document; nullopt (never an exception) for text that is
     * not JSON, not UTF-8, nested deeper than kMaxDepth, or followed by more
     * than white space.
     */
    [[nodiscard]] static std::optional<Json> parse(std::string_view text) noexcept;
    static constexpr int kMaxDepth = 64;

    /** False for a looked-up member that is not there. */
    [[nodiscard]] bool exists() const noexcept { return node_ != nullptr; }
    [[nodiscard]] bool isNull() const noexcept;
    [[nodiscard]] bool isObject() const noexcept;
    [[nodiscard]] bool isArray() const noexcept;
    [[nodiscard]] bool isString() const noexcept;
    [[nodiscard]] bool isNumber() const noexcept;
    [[nodiscard]] bool isBool() const noexcept;

    /** The member of an object; absent when this is no object or has no such member. */
    [[nodiscard]] Json operator[](std::string_view key) const noexcept;
    /** The element of an array; absent when out of range or this is no array. */
    [[nodiscard]] Json at(size_t index) const noexcept;
    [[nodiscard]] bool has(std::string_view key) const noexcept;
    /** Members of an object, elements of an array; 0 for anything else. */
    [[nodiscard]] size_t count() const noexcept;
    /** The member names of an object, sorted by name; empty for anything else. */
    [[nodiscard]] std::vector<std::string> keys() const;

    /** The value's text (see the class comment); nullopt when it has none. */
    [[nodiscard]] std::optional<std::string> text() const;
    /** The text as a 32-bit integer (parseInt32); so 30, "30" and " +30 " are 30 and 30.5 is none. */
    [[nodiscard]] std::optional<int32_t> toInt32() const;

    /** The document written back compactly (tests, logs); empty for an absent view. */
    [[nodiscard]] std::string dump() const;

  private:
    Json(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node) noexcept
        : root_(std::move(root)), node_(node) {}
    std::shared_ptr<const nlohmann::json> root_;
    const nlohmann::json* node_ = nullptr;
};

/**
 * The whole text as a 32-bit signed decimal integer: optional white space,
 * an optional sign, at least one digit, optional white space, nothing else.
 * nullopt when the text is anything else or the value does not fit.
 */
[[nodiscard]] std::optional<int32_t> parseInt32(std::string_view text) noexcept;

}  // namespace tw
