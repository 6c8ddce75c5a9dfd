#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "json/json.h"

namespace gyrolune::json {
namespace {

std::string error_of(std::string_view text) {
    Result<Value> r = parse(text);
    return r.ok() ? std::string("<accepted>") : r.error();
}

struct SyntaxCase {
    const char* text;
    const char* message;
};

TEST(JsonParse, RefusesMalformedTextWithItsMessage) {
    const SyntaxCase cases[] = {
        {"", "EOF while parsing a value"},
        {" \n\t\r ", "EOF while parsing a value"},
        {"\xEF\xBB\xBF{}", "expected value"},  // a byte-order mark is not whitespace
        {"\f{}", "expected value"},
        {"{} x", "trailing characters"},
        {"{}{}", "trailing characters"},
        {"12abc", "trailing characters"},
        {"[", "EOF while parsing a list"},
        {"[1", "EOF while parsing a list"},
        {"[1,", "EOF while parsing a value"},
        {"[1,]", "trailing comma"},
        {"[1 2]", "expected `,` or `]`"},
        {"{", "EOF while parsing an object"},
        {"{\"a\"", "EOF while parsing an object"},
        {"{\"a\" 1}", "expected `:`"},
        {"{\"a\":", "EOF while parsing a value"},
        {"{\"a\":1", "EOF while parsing an object"},
        {"{\"a\":1,}", "trailing comma"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}`"},
        {"{1:2}", "key must be a string"},
        {"{\"a\":1,2:3}", "key must be a string"},
        {"tru", "EOF while parsing a value"},
        {"trux", "expected ident"},
        {"nul", "EOF while parsing a value"},
        {"True", "expected value"},
        {"'a'", "expected value"},
        {"-", "EOF while parsing a value"},
        {"-x", "invalid number"},
        {"01", "invalid number"},
        {"1.", "EOF while parsing a value"},
        {"1.e5", "invalid number"},
        {"1e", "EOF while parsing a value"},
        {"1e+x", "invalid number"},
        {".5", "expected value"},
        {"+1", "expected value"},
        {"1e400", "number out of range"},
        {"-1e400", "number out of range"},
        {"\"abc", "EOF while parsing a string"},
        {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string"},
        {"\"\\x\"", "invalid escape"},
        {"\"\\u12G4\"", "invalid escape"},
        {"\"\\u12", "EOF while parsing a string"},
        {"\"\\ud800\"", "unexpected end of hex escape"},
        {"\"\\ud800x\"", "unexpected end of hex escape"},
        {"\"\\ud800\\n\"", "unexpected end of hex escape"},
        {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape"},
        {"\"\\udc00\"", "lone leading surrogate in hex escape"},
        {"\"\\ud800\\ud800\"", "lone leading surrogate in hex escape"},
        {"\"\xC3\"", "invalid unicode code point"},
        {"\"\xC0\xAF\"", "invalid unicode code point"},          // overlong
        {"\"\xED\xA0\x80\"", "invalid unicode code point"},      // UTF-8 encoded surrogate
        {"\"\xF4\x90\x80\x80\"", "invalid unicode code point"},  // above U+10FFFF
        {"\"\xFF\"", "invalid unicode code point"},
    };
    for (const SyntaxCase& c : cases) {
        EXPECT_EQ(error_of(c.text), c.message) << "input: " << c.text;
    }
}

TEST(JsonParse, ReadsNumbersInTheirWrittenKind) {
    struct NumberCase {
        const char* text;
        NumberKind kind;
        double value;
    };
    const NumberCase cases[] = {
        {"0", NumberKind::U64, 0},
        {"38", NumberKind::U64, 38},
        {"18446744073709551615", NumberKind::U64, 18446744073709551615.0},
        {"18446744073709551616", NumberKind::F64, 18446744073709551616.0},
        {"-1", NumberKind::I64, -1},
        {"-9223372036854775808", NumberKind::I64, -9223372036854775808.0},
        {"-9223372036854775809", NumberKind::F64, -9223372036854775809.0},
        {"38.0", NumberKind::F64, 38},
        {"1e2", NumberKind::F64, 100},
        {"1E+2", NumberKind::F64, 100},
        {"2.5e-3", NumberKind::F64, 0.0025},
        {"0.1", NumberKind::F64, 0.1},
        {"1e-400", NumberKind::F64, 0},
    };
    for (const NumberCase& c : cases) {
        Result<Value> r = parse(c.text);
        ASSERT_TRUE(r.ok()) << c.text << ": " << r.error();
        ASSERT_TRUE(r->is_number()) << c.text;
        EXPECT_EQ(r->number_kind(), c.kind) << c.text;
        EXPECT_EQ(r->as_f64(), c.value) << c.text;
    }
    EXPECT_EQ(parse("-9223372036854775808")->as_i64(), INT64_MIN);
    EXPECT_EQ(parse("18446744073709551615")->as_u64(), UINT64_MAX);

    // A negative zero keeps its sign, written with or without a fraction.
    for (const char* text : {"-0", "-0.0", "-0e0"}) {
        Result<Value> r = parse(text);
        ASSERT_TRUE(r.ok()) << text;
        EXPECT_EQ(r->number_kind(), NumberKind::F64) << text;
        EXPECT_TRUE(std::signbit(r->as_f64())) << text;
    }
}

TEST(JsonParse, DecodesEscapesAndKeepsRawUtf8) {
    struct TextCase {
        const char* text;
        std::string value;
    };
    const TextCase cases[] = {
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u001f\u0041\u00e9")",
         "\x1f"
         "A"
         "\xC3\xA9"},
        {R"("\u6d4f\u89c8\u5668")", "浏览器"},
        {"\"浏览器\"", "浏览器"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        {"\"\xF0\x9F\x98\x80\"", "\xF0\x9F\x98\x80"},
        {R"("\u0000")", std::string(1, '\0')},
    };
    for (const TextCase& c : cases) {
        Result<Value> r = parse(c.text);
        ASSERT_TRUE(r.ok()) << c.text << ": " << r.error();
        ASSERT_TRUE(r->is_string());
        EXPECT_EQ(r->as_string(), c.value) << c.text;
    }
}

TEST(JsonParse, ObjectsKeepMembersAsWrittenAndFindAnswersTheLast) {
    Result<Value> r = parse(R"( {"b": 1, "a": [true, false, null], "b": "x"} )");
    ASSERT_TRUE(r.ok()) << r.error();
    const auto& m = r->members();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].key, "b");
    EXPECT_EQ(m[1].key, "a");
    EXPECT_EQ(m[2].key, "b");
    ASSERT_NE(r->find("b"), nullptr);
    EXPECT_EQ(*r->find("b"), Value("x"));
    EXPECT_EQ(r->find("c"), nullptr);
    const Value& a = *r->find("a");
    ASSERT_EQ(a.items().size(), 3u);
    EXPECT_EQ(a.items()[0], Value(true));
    EXPECT_EQ(a.items()[1], Value(false));
    EXPECT_TRUE(a.items()[2].is_null());
}

std::string nested_arrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

std::string nested_objects(std::size_t depth) {
    std::string s;
    for (std::size_t i = 0; i < depth; ++i) s += "{\"a\":";
    s += "1";
    s.append(depth, '}');
    return s;
}

TEST(JsonParse, NestingIsBoundedAt127Levels) {
    EXPECT_TRUE(parse(nested_arrays(127)).ok());
    EXPECT_TRUE(parse(nested_objects(127)).ok());
    EXPECT_EQ(error_of(nested_arrays(128)), "recursion limit exceeded");
    EXPECT_EQ(error_of(nested_objects(128)), "recursion limit exceeded");
    // Arrays and objects count alike: 63 array-object pairs are 126 levels.
    std::string open;
    std::string close;
    for (int i = 0; i < 63; ++i) {
        open += "[{\"k\":";
        close = "}]" + close;
    }
    EXPECT_TRUE(parse(open + "[]" + close).ok());
    EXPECT_EQ(error_of(open + "[[]]" + close), "recursion limit exceeded");
}

TEST(JsonParse, RefusesAHundredThousandLevelsWithoutCrashing) {
    constexpr std::size_t kDeep = 100'000;
    EXPECT_EQ(error_of(std::string(kDeep, '[')), "recursion limit exceeded");
    EXPECT_EQ(error_of(nested_arrays(kDeep)), "recursion limit exceeded");
    EXPECT_EQ(error_of(nested_objects(kDeep)), "recursion limit exceeded");
    // A smaller limit is honoured as well.
    EXPECT_TRUE(parse(nested_arrays(3), 3).ok());
    EXPECT_EQ(parse(nested_arrays(4), 3).error(), "recursion limit exceeded");
}

}  // namespace
}  // namespace gyrolune::json
