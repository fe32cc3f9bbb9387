// SPDX-License-Identifier: MIT
// The harness's reader of toolkit.json: what CMake's writer can put there (escapes, nesting,
// every kind of value), and the texts it must refuse rather than read in part.
#include "json.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Json, ReadsEveryKindOfValueAndRefusesBrokenTexts)
{
    const json kit = parse_json(R"( {"name": "a \"b\" \\ c", "programs": [{"path": "x\/y", "n": -2.5e1}],
        "start": {"launcher": [], "retries": 1, "more": [true, false, null]},
        "texts": ["\u00e9\ud83d\ude00", "\t\n"]} )");
    EXPECT_EQ(kit["name"].text, "a \"b\" \\ c");
    EXPECT_EQ(kit["programs"].items.at(0)["path"].text, "x/y");
    EXPECT_EQ(kit["programs"].items.at(0)["n"].value, -25);
    EXPECT_TRUE(kit["start"]["launcher"].items.empty());
    EXPECT_EQ(kit["start"]["launcher"].type, json::array);
    EXPECT_EQ(kit["start"]["retries"].value, 1);
    const json &more = kit["start"]["more"];
    ASSERT_EQ(more.items.size(), 3u);
    EXPECT_TRUE(more.items[0].truth);
    EXPECT_EQ(more.items[1].type, json::boolean);
    EXPECT_FALSE(more.items[1].truth);
    EXPECT_EQ(more.items[2].type, json::null);
    EXPECT_EQ(kit["texts"].items.at(0).text, "\u00e9\U0001f600");
    EXPECT_EQ(kit["texts"].items.at(1).text, "\t\n");
    EXPECT_THROW(kit["missing"], std::runtime_error);

    for (const char *broken : {"", "{", "{\"a\": 1,}", "[1 2]", "\"abc", "{\"a\" 1}", "1 2", "\"\\q\"",
                               "[tru]", "{\"a\": }", "\"\\u12\""}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(parse_json(broken), std::runtime_error);
    }
}
