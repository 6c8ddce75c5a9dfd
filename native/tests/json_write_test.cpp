#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "json/json.h"

namespace gyrolune::json {
namespace {

std::string f64_text(double d) {
    std::string out;
    append_f64(out, d);
    return out;
}

std::string string_text(std::string_view s) {
    std::string out;
    append_string(out, s);
    return out;
}

TEST(JsonWrite, DoublesInShortestFormWithPlainRangeMinus5To15) {
    struct Case {
        double value;
        const char* written;
    };
    const Case cases[] = {
        {12, "12.0"},
        {0.5, "0.5"},
        {3.5, "3.5"},
        {0.00001, "0.00001"},
        {0.000015, "0.000015"},
        {1e15, "1000000000000000.0"},
        {123456789012345.6, "123456789012345.6"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {-12.25, "-12.25"},
        {1e16, "1e+16"},
        {1.5e16, "1.5e+16"},
        {0.000001, "1e-6"},
        {-0.000001, "-1e-6"},
        {0.000000125, "1.25e-7"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::nan(""), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f64_text(c.value), c.written) << "value " << c.value;
    }
}

TEST(JsonWrite, WrittenDoublesReadBackTheSame) {
    const double values[] = {
        12,   0.1,  1.0 / 3,           2.0 / 3 * 1e-7, 123.456e20, -7.7e-5, 9007199254740993.0,
        4.35, 1e-5, 99999.999999999985};
    for (double d : values) {
        Result<Value> r = parse(f64_text(d));
        ASSERT_TRUE(r.ok()) << f64_text(d);
        EXPECT_EQ(r->as_f64(), d) << f64_text(d);
    }
}

TEST(JsonWrite, TextsEscapeOnlyQuotesBackslashesAndControls) {
    struct Case {
        std::string value;
        const char* written;
    };
    const Case cases[] = {
        {"浏览器", "\"浏览器\""},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"a\\b/c", R"("a\\b/c")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {"\x1f", R"("\u001f")"},
        {"\x01\x0b\x7f", "\"\\u0001\\u000b\x7f\""},
        {std::string(1, '\0'), R"("\u0000")"},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {"", "\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(string_text(c.value), c.written);
    }
    EXPECT_EQ(string_text("浏览器").size(), 11u);  // nine UTF-8 bytes between the quotes
}

TEST(JsonWrite, MalformedUtf8IsNeverWritten) {
    struct Case {
        std::string value;
        const char* written;
    };
    const Case cases[] = {
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xC3", "\"\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an encoded lone surrogate
        {"\xE6\xB5", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // a cut-off character
    };
    for (const Case& c : cases) {
        std::string written = string_text(c.value);
        EXPECT_EQ(written, c.written);
        EXPECT_TRUE(parse(written).ok()) << "writer produced text its reader refuses";
    }
}

TEST(JsonWrite, CompactAndPrettyLayouts) {
    Result<Value> v = parse(R"({"a":[1,-2,2.5,{"b":null,"c":[]},{}],"d":"x","e":true})");
    ASSERT_TRUE(v.ok()) << v.error();
    EXPECT_EQ(write_compact(*v), R"({"a":[1,-2,2.5,{"b":null,"c":[]},{}],"d":"x","e":true})");
    EXPECT_EQ(write_pretty(*v),
              "{\n"
              "  \"a\": [\n"
              "    1,\n"
              "    -2,\n"
              "    2.5,\n"
              "    {\n"
              "      \"b\": null,\n"
              "      \"c\": []\n"
              "    },\n"
              "    {}\n"
              "  ],\n"
              "  \"d\": \"x\",\n"
              "  \"e\": true\n"
              "}");
    EXPECT_EQ(write_pretty(Value::array()), "[]");
    EXPECT_EQ(write_pretty(Value("s")), "\"s\"");
}

TEST(JsonWrite, ParseOfWrittenValueIsEqual) {
    Value v = Value::object();
    v.insert("text", Value("引号 \" and \\ \x1f"));
    v.insert("n", Value(std::uint64_t{65535}));
    v.insert("neg", Value(-7));
    v.insert("f", Value(1e-6));
    Value& list = v.insert("list", Value::array());
    list.push_back(Value());
    list.push_back(Value(false));
    list.push_back(Value::object());
    for (const std::string& text : {write_compact(v), write_pretty(v)}) {
        Result<Value> back = parse(text);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(*back, v) << text;
    }
}

}  // namespace
}  // namespace gyrolune::json
