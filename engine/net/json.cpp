/*
 * Parses JSON text once into a shared nlohmann document and answers questions through light views,
 * each holding a share of the whole tree and a raw pointer to one node. Parsing refuses over-deep
 * text before the library sees it; lookups then build new views on the same root. An absent view
 * has a null node, which the type tests report as false, so lookups chain without a check at each
 * step. Integers are read through the value's text, so bare and quoted numbers obey the same
 * rules.
 */
#include "engine/net/json.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace tw {
namespace {

/** Whether brackets nest deeper than the limit anywhere outside strings (checked before parsing). */
bool tooDeep(std::string_view text, int limit) {
    // A stray closing bracket can take this below zero and an unclosed string can swallow the
    // rest; both pass here because the parser rejects such text anyway.
    int depth = 0;
    // An escape covers exactly one character: in "a\"[" the escaped quote does not end the string,
    // so the bracket after it is not counted.
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 64, the 64th open bracket still passes and the 65th stops the scan.
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

/** Shortest text that reads back as the same number, in plain decimals where people write them so. */
std::string numberText(double v) {
    if (v == 0) return "0";  // also folds -0
    char buf[400];
    const double mag = std::fabs(v);
    // So 0.00001 and 123456.5 are written out in full, while 1e20 becomes "1e+20", which
    // parseInt32 then refuses at the 'e'.
    const auto fmt = mag >= 1e-5 && mag < 1e15 ? std::chars_format::fixed : std::chars_format::general;
    auto res = std::to_chars(buf, buf + sizeof buf, v, fmt);
    if (res.ec != std::errc()) return std::to_string(v);
    return std::string(buf, res.ptr);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::optional<Json> Json::parse(std::string_view text) noexcept {
    try {
        if (tooDeep(text, kMaxDepth)) return std::nullopt;
        // With exceptions off, a syntax error comes back as a discarded value, so it has to be
        // tested before the document is used.
        auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded()) return std::nullopt;
        auto root = std::make_shared<const nlohmann::json>(std::move(doc));
        // The address is taken before root is moved from. It stays good because moving the
        // shared_ptr hands over ownership without moving the document.
        const nlohmann::json* node = root.get();
        return Json(std::move(root), node);
    } catch (...) {
        // Only allocation can fail here; a document that cannot be held is no document.
        return std::nullopt;
    }
}

bool Json::isNull() const noexcept {
    return node_ && node_->is_null();
}
bool Json::isObject() const noexcept {
    return node_ && node_->is_object();
}
bool Json::isArray() const noexcept {
    return node_ && node_->is_array();
}
bool Json::isString() const noexcept {
    return node_ && node_->is_string();
}
bool Json::isNumber() const noexcept {
    return node_ && node_->is_number();
}
bool Json::isBool() const noexcept {
    return node_ && node_->is_boolean();
}

Json Json::operator[](std::string_view key) const noexcept {
    if (!isObject()) return {};
    auto it = node_->find(key);
    if (it == node_->end()) return {};
    // The new view shares the root, so it stays usable after the view it came from is gone.
    return Json(root_, &*it);
}

Json Json::at(size_t index) const noexcept {
    if (!isArray() || index >= node_->size()) return {};
    return Json(root_, &(*node_)[index]);
}

bool Json::has(std::string_view key) const noexcept {
    return isObject() && node_->find(key) != node_->end();
}

size_t Json::count() const noexcept {
    if (isObject() || isArray()) return node_->size();
    return 0;
}

std::vector<std::string> Json::keys() const {
    std::vector<std::string> out;
    if (!isObject()) return out;
    out.reserve(node_->size());
    for (auto it = node_->begin(); it != node_->end(); ++it) out.push_back(it.key());
    return out;
}

std::optional<std::string> Json::text() const {
    if (!node_) return std::nullopt;
    switch (node_->type()) {
        case nlohmann::json::value_t::string:
            return node_->get_ref<const std::string&>();
        case nlohmann::json::value_t::boolean:
            return node_->get<bool>() ? std::string("True") : std::string("False");
        case nlohmann::json::value_t::number_integer:
            return std::to_string(node_->get<int64_t>());
        // The parser stores non-negative integers as unsigned; reading them as int64_t would
        // garble values above 9223372036854775807.
        case nlohmann::json::value_t::number_unsigned:
            return std::to_string(node_->get<uint64_t>());
        case nlohmann::json::value_t::number_float:
            return numberText(node_->get<double>());
        default:
            return std::nullopt;
    }
}

// Works from the text, so 7.0 becomes "7" and gives 7, while true becomes "True" and fails at its
// first letter.
std::optional<int32_t> Json::toInt32() const {
    auto t = text();
    if (!t) return std::nullopt;
    return parseInt32(*t);
}

// Writes from this view's node down, so a view of a member gives that member alone.
std::string Json::dump() const {
    if (!node_) return {};
    // Strings were checked as UTF-8 when parsed, so writing them back cannot fail.
    return node_->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<int32_t> parseInt32(std::string_view text) noexcept {
    size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    std::string_view s = text.substr(b, e - b);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    // Digits only, summed in 64 bits; any other character (a second sign, a dot, inner space) fails.
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // Stopping here keeps v small enough that the next multiplication by ten cannot overflow.
        // The extra 1 lets 2147483648 through, since with a minus sign it is the smallest int32_t;
        // without one, the range test below refuses it.
        if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(v);
}

}  // namespace tw
