// fwkLineSplitter: finds where the lines of a text end while the text comes in
// pieces. A line ends at a line feed, at a carriage return followed by a line
// feed, or at a lone carriage return; the last line needs no end. A carriage
// return last in one piece and a line feed first in the next are one end.
//
// One splitter serves one line: take the pieces in order until a step says
// the line ended, or until the text ends (the line then ends there).
#ifndef FWK_LINE_SPLITTER_H
#define FWK_LINE_SPLITTER_H

#include <cstddef>

class fwkLineSplitter {
public:
    struct Step {
        // Bytes taken from the front of the piece.
        size_t taken = 0;
        // The first `content` bytes taken belong to the line; the others are
        // (part of) its end.
        size_t content = 0;
        // The line ended within the bytes taken.
        bool ended = false;
    };

    // Takes the bytes of `piece` up to and including the end of the line. A
    // piece without an end is taken whole. A carriage return last in the
    // piece is taken without ending the line: the next piece decides whether
    // a line feed belongs to it (the line then ends with that step, having
    // taken that line feed or nothing).
    Step take(const char* piece, size_t size);

private:
    bool m_afterCr = false;
};

#endif
