// Writes CSV files of a known content for the importer's tests, benchmarks and
// fuzz seeds: a heading line (optional) and `lines` lines of `columns` float
// values with six decimals, value (line, column) = valueAt(line, column).
// Plain C++, no framework.
#ifndef ORVANE_CSV_GENERATOR_H
#define ORVANE_CSV_GENERATOR_H

#include <string>

struct CsvShape {
    unsigned long lines = 3;
    unsigned long columns = 2;
    bool headings = true;
    std::string separator = ";";
    // Ends every line, the last one included.
    std::string lineEnd = "\n";
    // A first column "time" in seconds at this rate (0: no time column).
    double timeRate = 0;
};

class CsvGenerator {
public:
    explicit CsvGenerator(const CsvShape& shape) : m_shape(shape) {}

    // The value of a data column (time column excluded): exact in six decimals.
    static double valueAt(unsigned long line, unsigned long column);
    // The heading of data column `column`: "ch<column>".
    static std::string nameOf(unsigned long column);

    // Writes the file; false when it cannot be written whole.
    bool write(const std::string& path) const;
    // The whole file as text (for small shapes).
    std::string text() const;

private:
    // Hands the file to `sink` line by line; false when the sink refuses one.
    // (Not "emit": Qt code that includes this header defines that word.)
    template <class Sink> bool eachLine(Sink sink) const;

    CsvShape m_shape;
};

#endif
