// SPDX-License-Identifier: MIT
#include "json.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// Reads a JSON text by recursive descent into a tree of json nodes. parse_json starts the reader
// at offset 0 and calls value, which picks a branch by the next character and calls itself for
// members and items. The methods share one cursor, at, which moves past what they accept, and a
// failure throws with the cursor's offset. The reader only refers to the text, which must outlive
// it.
struct reader {
    const std::string &text;
    std::size_t at = 0;

    [[noreturn]] void fail(const char *what) const
    {
        throw std::runtime_error(std::string("JSON: ") + what + " at offset " + std::to_string(at));
    }

    void blanks()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }

    // Blanks are skipped even when c is not found, so a failed take may still move the cursor,
    // though never past anything but blanks.
    bool take(char c)
    {
        blanks();
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }

    // Matches at the cursor itself, without skipping blanks, and moves only on a full match.
    bool word(const char *w)
    {
        const std::string s = w;
        if (text.compare(at, s.size(), s) != 0)
            return false;
        at += s.size();
        return true;
    }

    unsigned hex4()
    {
        // Checked once for all four digits, so the loop can index without a bound of its own.
        if (at + 4 > text.size())
            fail("a cut \\u escape");
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text[at++];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0)
                fail("a \\u escape that is not hexadecimal");
            // For 00e9 the code goes 0, 0, 14, then 14 * 16 + 9 = 233.
            code = code * 16 + static_cast<unsigned>(digit);
        }
        return code;
    }

    // Appends one code point in one to four bytes: 0xe9 becomes 0xc3 0xa9.
    static void put_utf8(std::string &out, unsigned code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xc0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xe0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3f));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        }
    }

    // Expects the opening quote to be taken already and consumes the closing one. It reads
    // characters directly, not through take, so blanks inside the string are kept.
    std::string string_body()
    {
        std::string out;
        for (;;) {
            if (at >= text.size())
                fail("a string without its end");
            const char c = text[at++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at >= text.size())
                fail("a string without its end");
            const char e = text[at++];
            const char *const from = "\"\\/bfnrt";
            const char *const to = "\"\\/\b\f\n\r\t";
            if (e == 'u') {
                unsigned code = hex4();
                if (code >= 0xd800 && code < 0xdc00 && word("\\u"))
                    code = 0x10000 + ((code - 0xd800) << 10) + (hex4() - 0xdc00);
                put_utf8(out, code);
            } else if (const char *p = std::strchr(from, e); p != nullptr && e != '\0') {
                // The two tables run in parallel: n is at index 5 of from, and index 5 of to is
                // the newline.
                out += to[p - from];
            } else {
                fail("an unknown escape");
            }
        }
    }

    json value()
    {
        blanks();
        // A new node is null with truth false, so the null branch sets nothing and the false
        // branch only the type.
        json v;
        if (take('{')) {
            v.type = json::object;
            if (take('}'))
                return v;
            // The empty object has returned already, so a name must follow here and after each
            // comma; a trailing comma fails.
            do {
                if (!take('"'))
                    fail("an object member without its name");
                std::string name = string_body();
                if (!take(':'))
                    fail("a member without its colon");
                v.members.emplace_back(std::move(name), value());
            } while (take(','));
            if (!take('}'))
                fail("an object without its end");
        } else if (take('[')) {
            v.type = json::array;
            if (take(']'))
                return v;
            do
                v.items.push_back(value());
            while (take(','));
            if (!take(']'))
                fail("an array without its end");
        } else if (take('"')) {
            v.type = json::string;
            v.text = string_body();
        } else if (word("true")) {
            v.type = json::boolean;
            v.truth = true;
        } else if (word("false")) {
            v.type = json::boolean;
        } else if (word("null")) {
        } else {
            const char *start = text.c_str() + at;
            char *end = nullptr;
            v.type = json::number;
            v.value = std::strtod(start, &end);
            // strtod leaves end at start when it converts nothing, which also catches a text that
            // ends where a value is due.
            if (end == start)
                fail("no JSON value");
            at += static_cast<std::size_t>(end - start);
        }
        return v;
    }
};

} // namespace

const json &json::operator[](const std::string &name) const
{
    // Searches in the text's order, so the first of several members with the same name is
    // returned.
    for (const auto &[key, member] : members)
        if (key == name)
            return member;
    throw std::runtime_error("JSON: no member " + name);
}

json parse_json(const std::string &text)
{
    reader r{text};
    json v = r.value();
    // Blanks may follow the value; anything else left over is an error.
    r.blanks();
    if (r.at != text.size())
        r.fail("text after the value");
    return v;
}
