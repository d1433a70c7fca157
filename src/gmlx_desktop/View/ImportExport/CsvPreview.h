// The first lines of a CSV file as the import options show them: its heading
// and a preview. A line ends at a line feed, a lone carriage return or a
// carriage return followed by a line feed; the last line needs no end.
#ifndef GMLX_CSV_PREVIEW_H
#define GMLX_CSV_PREVIEW_H

#include <QString>

class QIODevice;

struct CsvPreview {
    // The first line without its end, decoded as UTF-8.
    QString heading;
    // The lines read, each with its end as read, decoded as UTF-8.
    QString text;
};

// Reads at most `lines` lines from the start of `in`.
CsvPreview readCsvPreview(QIODevice* in, int lines);

#endif
