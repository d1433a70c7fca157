// Writes the starting corpus of the csv_import fuzz target into the folder
// given as argument: CSV texts from the CSV generator (good, truncated,
// absurd) behind the target's option and separator bytes (fuzzTargets.h).
#include "CsvGenerator.h"

#include <cstdio>
#include <string>

namespace {

// The seed is one options byte, one byte with the separator's length, the separator, then the
// text. A separator of ", " therefore starts the file with options, 2, comma, space, and an empty
// one leaves just a length of 0. The length has a single byte, so a separator must stay under 256
// characters.
bool seed(const std::string& dir, const char* name, unsigned char options, const std::string& sep,
          const std::string& text)
{
    std::string bytes;
    bytes += static_cast<char>(options);
    bytes += static_cast<char>(sep.size());
    bytes += sep + text;
    FILE* out = std::fopen((dir + "/" + name).c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    // fclose runs even after a short write, so the handle is released, and its own result counts
    // because buffered bytes may not reach the disk until then.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // These constants are or-ed into the options byte: headings with rate10 gives 1 + 64 = 65,
    // headings with timeColumn0 gives 1 + 2 = 3.
    const unsigned char headings = 1;
    const unsigned char timeColumn0 = 1 << 1;
    const unsigned char int32 = 1 << 3;
    const unsigned char rate10 = 64;

    CsvShape plain;
    plain.headings = false;
    CsvShape timed;
    timed.lines = 20;
    timed.columns = 3;
    timed.timeRate = 10;
    // Copied from timed after its fields are set, so the text keeps 20 lines, 3 columns and the
    // rate and differs just in the separator.
    CsvShape comma = timed;
    comma.separator = ", ";
    CsvShape loneCr = timed;
    loneCr.lineEnd = "\r";
    const std::string good = CsvGenerator(timed).text();

    // The first seed that fails stops the chain and leaves the later files unwritten. fopen
    // creates no folder, so the folder must exist beforehand.
    bool ok = seed(dir, "plain", 0, "", CsvGenerator(plain).text());
    ok = ok && seed(dir, "headings_rate", headings | rate10, "", CsvGenerator(timed).text());
    ok = ok && seed(dir, "time_column", headings | timeColumn0, "", good);
    ok = ok && seed(dir, "two_char_separator", headings | timeColumn0, ", ", CsvGenerator(comma).text());
    // Half the length plus 3 is a plain byte count, not a line boundary: a text of 200 bytes would
    // be cut to 103.
    ok = ok && seed(dir, "truncated", headings | timeColumn0, "", good.substr(0, good.size() / 2 + 3));
    ok = ok && seed(dir, "lone_cr", headings | timeColumn0, "", CsvGenerator(loneCr).text());
    ok = ok && seed(dir, "mixed_line_ends", headings | rate10, "", "a;b\r1;2\n3;4\r\n5;6\r\r\n");
    ok = ok && seed(dir, "int32_empty_cells", int32, "", "1;;3\n;5;\n7;8;9\n");
    ok = ok && seed(dir, "blank_and_bad_lines", 0, "", "1;2\n\n3;4;5\n\r\n6;7\n\n");
    ok = ok && seed(dir, "times_backwards", timeColumn0, "", "10;1\n5;2\n-3;3\nnan;4\n1e300;5\n20;6\n");
    // 3 << 1 is 6, which sets the bit of timeColumn0 and the one above it, while the text has two
    // columns.
    ok = ok && seed(dir, "timestamp_column_beyond", 3 << 1, "", "1;2\n3;4\n");
    ok = ok && seed(dir, "heading_only", headings, "", "a;b;c\n");
    ok = ok && seed(dir, "duplicate_names", headings, "", "a;a\n1;2\n");
    // 65535 separators delimit 65536 empty cells, one more than an unsigned 16-bit count can hold.
    ok = ok && seed(dir, "too_many_columns", 0, "", std::string(65535, ';') + "\n");
    ok = ok && seed(dir, "empty", 0, "", "");
    return ok ? 0 : 1;
}
