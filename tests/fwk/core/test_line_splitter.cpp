#include "fwkLineSplitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// One line: its content and its end as they stand in the text.
using Line = std::pair<std::string, std::string>;
using Lines = std::vector<Line>;

// Splits `text` the way the readers do: the bytes arrive in pieces of
// `piece` bytes, one splitter serves one line, and a line still open when the
// text ends ends there.
Lines split(const std::string& text, size_t piece)
{
    Lines lines;
    size_t avail = std::min(piece, text.size());
    size_t at = 0;
    while (at < text.size()) {
        fwkLineSplitter splitter;
        size_t taken = at;
        size_t content = 0;
        for (;;) {
            const fwkLineSplitter::Step step = splitter.take(text.data() + taken, avail - taken);
            EXPECT_LE(step.taken, avail - taken);
            EXPECT_LE(step.content, step.taken);
            EXPECT_TRUE(step.content == 0 || taken == at + content) << "content after an end";
            content += step.content;
            taken += step.taken;
            if (step.ended || avail == text.size()) {
                break;
            }
            avail = std::min(avail + piece, text.size());
        }
        lines.emplace_back(text.substr(at, content), text.substr(at + content, taken - at - content));
        at = taken;
    }
    return lines;
}

TEST(LineSplitter, EndsLinesAtLineFeedCarriageReturnOrBoth)
{
    struct Case {
        const char* what;
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"empty text", "", {}},
        {"LF", "a;b\n1;2\n", {{"a;b", "\n"}, {"1;2", "\n"}}},
        {"CR LF", "a;b\r\n1;2\r\n", {{"a;b", "\r\n"}, {"1;2", "\r\n"}}},
        {"lone CR", "time;speed\r0;1\r1;2\r", {{"time;speed", "\r"}, {"0;1", "\r"}, {"1;2", "\r"}}},
        {"mixed", "a;b\r1;2\n3;4\r\n5;6\r", {{"a;b", "\r"}, {"1;2", "\n"}, {"3;4", "\r\n"}, {"5;6", "\r"}}},
        {"LF CR is two ends", "a\n\rb", {{"a", "\n"}, {"", "\r"}, {"b", ""}}},
        {"empty lines", "\r\r\n\n\r", {{"", "\r"}, {"", "\r\n"}, {"", "\n"}, {"", "\r"}}},
        {"CR CR LF", "a\r\r\nb", {{"a", "\r"}, {"", "\r\n"}, {"b", ""}}},
        {"last line without an end", "a\nb;c", {{"a", "\n"}, {"b;c", ""}}},
        {"no end at all", "abc", {{"abc", ""}}},
        {"a CR last in the text", "a\r", {{"a", "\r"}}},
        {"long lines",
         std::string(300, 'x') + "\r" + std::string(1000, 'y') + "\n" + std::string(600, 'z') + "\r\n",
         {{std::string(300, 'x'), "\r"}, {std::string(1000, 'y'), "\n"}, {std::string(600, 'z'), "\r\n"}}},
        {"NUL bytes are content", std::string("a\0b\rc", 5), {{std::string("a\0b", 3), "\r"}, {"c", ""}}},
    };
    // Whole, and cut into pieces so that every CR of the table stands last
    // in some piece: a lone CR and a CR LF split between two pieces.
    for (const Case& c : cases) {
        for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(5), c.text.size() + 1}) {
            EXPECT_EQ(c.lines, split(c.text, piece)) << c.what << ", pieces of " << piece;
        }
    }
}

} // namespace
