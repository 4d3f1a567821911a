#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json.h"

namespace carlot::platform {
namespace {

std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(depth), '[') + inner +
           std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonTest, DocumentsNestedUpToTheBoundAreRead) {
    const std::vector<std::string> texts{
        Nested(kMaxJsonDepth),
        R"({"a": {"b": [1, 2, {"c": "[[[[{{{{"}]}})",
        // Brackets and escaped quotes inside strings open no level.
        "[\"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"]",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        JsonFault fault;
        EXPECT_TRUE(ParseJson(text, &fault).has_value()) << fault.what;
    }
}

TEST(JsonTest, FaultsNameTheirLineAndColumn) {
    struct Case {
        std::string text;
        int line;
        int column;
        std::string what;
    };
    const std::vector<Case> cases{
        {Nested(kMaxJsonDepth + 1), 1, kMaxJsonDepth + 1, "nested deeper than 64 levels"},
        // The object is the first level, so its 63rd array goes beyond.
        {"{\n  \"x\": " + Nested(2000000) + "\n}", 2, 8 + kMaxJsonDepth - 1,
         "nested deeper than 64 levels"},
        {"{\n  \"a\": 1,\n  ]\n}", 3, 3, "syntax error"},
        {"[1e400]", 1, 8, "number overflow"},
        {"", 1, 1, "syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        JsonFault fault;
        EXPECT_FALSE(ParseJson(c.text, &fault).has_value());
        EXPECT_EQ(fault.line, c.line);
        EXPECT_EQ(fault.column, c.column);
        EXPECT_NE(fault.what.find(c.what), std::string::npos) << fault.what;
    }
}

}  // namespace
}  // namespace carlot::platform
