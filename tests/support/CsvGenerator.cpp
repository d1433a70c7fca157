/*
 * Computes CSV text from a shape by formula, so a test can work out the value at a line and column
 * without reading the file. eachLine() builds the lines in order in one reused string; write() and
 * text() differ only in the sink they pass it.
 */
#include "CsvGenerator.h"

#include <cstdio>

double CsvGenerator::valueAt(unsigned long line, unsigned long column)
{
    // Whole micro-units keep every value exact in "%.6f".
    const long micro = static_cast<long>((line * 7919ul + column * 104729ul) % 2000003ul) - 1000001l;
    return static_cast<double>(micro) / 1e6 * static_cast<double>(column % 5 + 1);
}

std::string CsvGenerator::nameOf(unsigned long column)
{
    return "ch" + std::to_string(column);
}

template <class Sink> bool CsvGenerator::eachLine(Sink sink) const
{
    std::string line;
    const bool timed = m_shape.timeRate > 0;
    if (m_shape.headings) {
        line = timed ? "time" : "";
        for (unsigned long c = 0; c < m_shape.columns; ++c) {
            if (c > 0 || timed) {
                line += m_shape.separator;
            }
            line += nameOf(c);
        }
        line += m_shape.lineEnd;
        if (!sink(line)) {
            return false;
        }
    }
    char cell[64];
    for (unsigned long l = 0; l < m_shape.lines; ++l) {
        line.clear();
        if (timed) {
            std::snprintf(cell, sizeof cell, "%.6f", static_cast<double>(l) / m_shape.timeRate);
            line += cell;
        }
        for (unsigned long c = 0; c < m_shape.columns; ++c) {
            if (c > 0 || timed) {
                line += m_shape.separator;
            }
            std::snprintf(cell, sizeof cell, "%.6f", valueAt(l, c));
            line += cell;
        }
        line += m_shape.lineEnd;
        if (!sink(line)) {
            return false;
        }
    }
    return true;
}

bool CsvGenerator::write(const std::string& path) const
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = eachLine([out](const std::string& line) {
        return std::fwrite(line.data(), 1, line.size(), out) == line.size();
    });
    // The file is closed even after a failed write. Closing flushes buffered bytes and can fail
    // itself, so both results count.
    return std::fclose(out) == 0 && written;
}

std::string CsvGenerator::text() const
{
    std::string all;
    eachLine([&all](const std::string& line) {
        all += line;
        return true;
    });
    return all;
}
