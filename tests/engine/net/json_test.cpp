// The JSON view: non-throwing parse, look-ups that never fail, and the text every value reads as.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/net/json.hpp"

using namespace tw;

namespace {

// Parses short documents with Json::parse and reads them back through the view's look-ups and
// conversions. A successful parse yields a root view, indexing it yields further views, and text()
// and toInt32() turn a view into a value or nothing. A missing member gives an absent view that
// can be indexed again, so a chain of look-ups needs only one check at its end. Bad input shows up
// solely as an empty parse result.
TEST(Json, EveryValueReadsAsTheTextPeopleWrite) {
    struct Case {
        const char* member;  // JSON value text
        std::optional<std::string> text;
        // Text keeps a string as it stands, while the integer reading allows spaces around it: "
        // +30 " stays " +30 " as text and gives 30. Numbers are judged by value, so 7.0 and 1e6
        // are integers but 7.5 is not, and 2147483648 is one past the range and gives nothing.
        std::optional<int32_t> integer;
    } cases[] = {
        {"7", "7", 7},
        {"\"7\"", "7", 7},
        {"7.5", "7.5", std::nullopt},
        {"7.0", "7", 7},
        {"-0.0", "0", 0},
        {"1e6", "1000000", 1000000},
        {"0.1", "0.1", std::nullopt},
        {"1e21", "1e+21", std::nullopt},
        {"true", "True", std::nullopt},
        {"false", "False", std::nullopt},
        {"\"True\"", "True", std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {"{}", std::nullopt, std::nullopt},
        {"[1]", std::nullopt, std::nullopt},
        {"\" +30 \"", " +30 ", 30},
        {"\"30.5\"", "30.5", std::nullopt},
        {"\"\"", "", std::nullopt},
        {"-2147483648", "-2147483648", INT32_MIN},
        {"2147483648", "2147483648", std::nullopt},
        {"18446744073709551615", "18446744073709551615", std::nullopt},
        {"\"caf\\u00e9\"", "caf\xc3\xa9", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string doc = std::string("{\"v\": ") + c.member + "}";
        auto parsed = Json::parse(doc);
        ASSERT_TRUE(parsed) << doc;
        Json v = (*parsed)["v"];
        // This holds for the null row too: a null member exists although it has no text.
        EXPECT_TRUE(v.exists()) << doc;
        EXPECT_EQ(v.text(), c.text) << doc;
        EXPECT_EQ(v.toInt32(), c.integer) << doc;
    }
}

// Surrounding white space, one sign and leading zeros are accepted; anything left over makes the
// whole text fail. Values out of range give nothing and are not clamped or wrapped: 2147483647
// passes and 2147483648 does not.
TEST(Json, Int32ParseNeedsTheWholeText) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"30", 30},
        {" +30 ", 30},
        {"\t-12\n", -12},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"30.5", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"--3", std::nullopt},
        {"+-3", std::nullopt},
        {"3 0", std::nullopt},
        {"30x", std::nullopt},
        {"0x1A", std::nullopt},
        {"1e3", std::nullopt},
        {"\xd9\xa3", std::nullopt},  // an Arabic-Indic digit is not a decimal digit here
    };
    // The quotes in the message make the blank and padded cases visible when one fails.
    for (const auto& c : cases) EXPECT_EQ(parseInt32(c.text), c.value) << "'" << c.text << "'";
}

TEST(Json, LookUpsOfWhatIsNotThereAreAbsentNeverErrors) {
    auto doc = Json::parse(R"({"weights": {"first": "40", "second": 29}, "list": [1, 2, 3], "n": null})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->count(), 3u);
    EXPECT_EQ((*doc)["weights"].count(), 2u);
    EXPECT_EQ((*doc)["list"].count(), 3u);
    EXPECT_EQ((*doc)["list"].at(2).text(), "3");
    // Indexes start at 0, so the three-element list ends at 2, and 3 is absent.
    EXPECT_FALSE((*doc)["list"].at(3).exists());
    EXPECT_EQ((*doc)["weights"]["first"].toInt32(), 40);
    EXPECT_EQ((*doc)["weights"]["second"].toInt32(), 29);
    // Null and missing are told apart by exists(), since both have no text.
    EXPECT_TRUE((*doc)["n"].exists());
    EXPECT_TRUE((*doc)["n"].isNull());
    EXPECT_FALSE((*doc)["n"].text());

    // Five ways to miss: an unknown key, a key below an unknown key, a key on an array, a key on a
    // string, and an index on an object.
    const Json absent[] = {(*doc)["missing"], (*doc)["missing"]["deeper"], (*doc)["list"]["key"],
                           (*doc)["weights"]["first"]["x"], (*doc)["weights"].at(0)};
    for (const Json& j : absent) {
        EXPECT_FALSE(j.exists());
        EXPECT_FALSE(j.text());
        EXPECT_FALSE(j.toInt32());
        EXPECT_EQ(j.count(), 0u);
        EXPECT_TRUE(j.keys().empty());
    }
    EXPECT_EQ((*doc)["weights"].keys(), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(doc->has("list"));
    // Array positions are not members, so has() finds no "0" even though at(0) would find an
    // element.
    EXPECT_FALSE((*doc)["list"].has("0"));

    // A view keeps its document alive after the parsed copy is gone.
    Json kept = (*doc)["weights"];
    // From here doc is empty and must not be dereferenced; only the view taken above may be used.
    doc.reset();
    EXPECT_EQ(kept["first"].text(), "40");
}

TEST(Json, TextThatIsNotOneDocumentDoesNotParse) {
    // The row with kMaxDepth + 1 brackets is balanced, so depth is the only reason to refuse it.
    // The row of 100000 open brackets has to come back as an ordinary failure, however deep the
    // nesting goes.
    const std::string bad[] = {
        "",
        "   ",
        "{",
        "{\"a\": 1,}",
        "{\"a\": 1} trailing",
        "{'a': 1}",
        "[1, 2",
        "\"\xff\"",  // not UTF-8
        "1e400",     // out of range for a double
        "{\"a\": NaN}",
        std::string(Json::kMaxDepth + 1, '[') + std::string(Json::kMaxDepth + 1, ']'),
        std::string(100000, '['),
    };
    // Only the first 40 characters go into the message, because one row is 100000 long.
    for (const auto& text : bad) EXPECT_FALSE(Json::parse(text)) << text.substr(0, 40);

    // Depth right at the limit is fine, and brackets inside strings do not count.
    const std::string deep = std::string(Json::kMaxDepth, '[') + std::string(Json::kMaxDepth, ']');
    EXPECT_TRUE(Json::parse(deep));
    // The escaped quote after the brackets must not be taken for the end of the string, or the
    // depth count would go wrong on what follows.
    EXPECT_TRUE(Json::parse("{\"a\": \"" + std::string(500, '[') + "\\\"\"}"));
}

}  // namespace
