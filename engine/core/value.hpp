#pragma once
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace tw {

/** The one data value a message or a named call carries: none, integer, float, truth value or text. */
class Value {
  public:
    enum class Kind { None, Int, Float, Bool, String };

    Value() = default;
    Value(int v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(static_cast<float>(v)) {}
    Value(bool v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}

    [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(v_.index()); }
    [[nodiscard]] bool empty() const noexcept { return kind() == Kind::None; }

    /** Typed reads: empty when the value holds another kind. */
    [[nodiscard]] std::optional<int> asInt() const { return get<int>(); }
    [[nodiscard]] std::optional<float> asFloat() const { return get<float>(); }
    [[nodiscard]] std::optional<bool> asBool() const { return get<bool>(); }
    [[nodiscard]] std::optional<std::string> asString() const { return get<std::string>(); }

    /** Reads with a fallback for a missing or mistyped value. */
    [[nodiscard]] int intOr(int d) const { return asInt().value_or(d); }
    [[nodiscard]] float floatOr(float d) const { return asFloat().value_or(d); }
    [[nodiscard]] bool boolOr(bool d) const { return asBool().value_or(d); }
    [[nodiscard]] std::string stringOr(std::string d) const { return asString().value_or(std::move(d)); }

    bool operator==(const Value&) const = default;

  private:
    template <class T>
    std::optional<T> get() const {
        if (auto p = std::get_if<T>(&v_)) return *p;
        return std::nullopt;
    }
    std::variant<std::monostate, int, float, bool, std::string> v_;
};

/** A parameter table passed with a call by method name (tween completions). */
using Params = std::map<std::string, Value, std::less<>>;

}  // namespace tw
