#include "View/ImportExport/CsvPreview.h"

#include "fwkLineSplitter.h"

#include <QByteArray>
#include <QIODevice>

namespace {

// The file is read in pieces of this size.
const qint64 kPiece = 64 * 1024;

// Lines off a device, read in pieces.
class LineReader {
public:
    explicit LineReader(QIODevice* in) : m_in(in) {}

    // The next line with its end in `line` and its size without the end in
    // `*content`; false when none is left, or when the line holds more than
    // `maxBytes` bytes before its end (`*tooLong`; then at most a piece more
    // than that was read).
    bool next(int maxBytes, QByteArray* line, int* content, bool* tooLong)
    {
        *tooLong = false;
        *content = 0;
        fwkLineSplitter splitter;
        int taken = 0;
        for (;;) {
            const fwkLineSplitter::Step step =
                splitter.take(m_buffer.constData() + taken, static_cast<size_t>(m_buffer.size() - taken));
            taken += static_cast<int>(step.taken);
            *content += static_cast<int>(step.content);
            if (*content > maxBytes) {
                *tooLong = true;
                return false;
            }
            if (step.ended || m_atEnd) {
                return take(taken, line);
            }
            const QByteArray piece = m_in->read(kPiece);
            m_atEnd = piece.isEmpty();
            m_buffer += piece;
        }
    }

private:
    bool take(int size, QByteArray* line)
    {
        *line = m_buffer.left(size);
        m_buffer.remove(0, size);
        return size > 0;
    }

    QIODevice* m_in;
    QByteArray m_buffer;
    bool m_atEnd = false;
};

} // namespace

CsvPreview readCsvPreview(QIODevice* in, int lines, int maxBytes)
{
    CsvPreview preview;
    LineReader reader(in);
    QByteArray text;
    int held = 0; // bytes of the lines read, without their ends
    QByteArray line;
    int content = 0;
    bool tooLong = false;
    for (int i = 0; i < lines && reader.next(maxBytes - held, &line, &content, &tooLong); ++i) {
        if (i == 0) {
            preview.heading = QString::fromUtf8(line.left(content));
        }
        held += content;
        // A line ends at its first NUL, as the importer reads it; its end is
        // kept, so that the NUL does not cut the text of the lines after it.
        const int nul = line.indexOf('\0');
        text += nul >= 0 && nul < content ? line.left(nul) + line.mid(content) : line;
    }
    preview.refused = tooLong && text.isEmpty();
    preview.text = QString::fromUtf8(text);
    return preview;
}
