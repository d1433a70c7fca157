// The first lines of a CSV file as the import options show them: its heading
// and a preview. Its lines end where the importer's do (fwkLineSplitter): at a
// line feed, a lone carriage return or a carriage return followed by a line
// feed; the last line needs no end.
//
// The read is bounded by `kCsvPreviewBytes`, several times the heading of
// 10,000 columns (about 140 KB): a first line longer than that is no CSV
// heading and the file is refused; a later line that would take the preview
// past it ends the preview before it. The device is read in pieces, so that no
// more than the bound and a piece is read.
#ifndef GMLX_CSV_PREVIEW_H
#define GMLX_CSV_PREVIEW_H

#include <QString>

class QIODevice;

const int kCsvPreviewBytes = 1 << 20;

struct CsvPreview {
    // The first line without its end, decoded as UTF-8.
    QString heading;
    // The lines read, each with its end as read, decoded as UTF-8.
    QString text;
    // The first line is longer than the bound: nothing is offered.
    bool refused = false;
};

// Reads at most `lines` lines from the start of `in`, holding at most
// `maxBytes` bytes before their ends.
CsvPreview readCsvPreview(QIODevice* in, int lines, int maxBytes = kCsvPreviewBytes);

#endif
