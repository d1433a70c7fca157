#include "View/ImportExport/CsvPreview.h"

#include <QByteArray>
#include <QIODevice>

namespace {

// The file is read in pieces of this size.
const qint64 kPiece = 64 * 1024;

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Lines off a device, read in pieces.
class LineReader {
public:
    explicit LineReader(QIODevice* in) : m_in(in) {}

    // The next line with its end in `line`; false when none is left, or when
    // the line holds more than `maxBytes` bytes before its end (`*tooLong`;
    // then at most a piece more than that was read).
    bool next(int maxBytes, QByteArray* line, bool* tooLong)
    {
        *tooLong = false;
        int end = 0;
        for (;;) {
            while (end < m_buffer.size() && !isLineEnd(m_buffer.at(end))) {
                ++end;
            }
            if (end > maxBytes) {
                *tooLong = true;
                return false;
            }
            const bool found = end < m_buffer.size();
            // A carriage return last in what was read may have its line feed
            // in the next piece.
            const bool crAtPieceEnd = found && m_buffer.at(end) == '\r' && end + 1 == m_buffer.size();
            if (found && (!crAtPieceEnd || m_atEnd)) {
                const bool crlf =
                    m_buffer.at(end) == '\r' && end + 1 < m_buffer.size() && m_buffer.at(end + 1) == '\n';
                return take(end + (crlf ? 2 : 1), line);
            }
            if (m_atEnd) {
                return take(m_buffer.size(), line);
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

// The size of `line` without its end.
int withoutEnd(const QByteArray& line)
{
    int size = line.size();
    while (size > 0 && isLineEnd(line.at(size - 1))) {
        --size;
    }
    return size;
}

} // namespace

CsvPreview readCsvPreview(QIODevice* in, int lines, int maxBytes)
{
    CsvPreview preview;
    LineReader reader(in);
    QByteArray text;
    int held = 0; // bytes of the lines read, without their ends
    QByteArray line;
    bool tooLong = false;
    for (int i = 0; i < lines && reader.next(maxBytes - held, &line, &tooLong); ++i) {
        if (i == 0) {
            preview.heading = QString::fromUtf8(line.left(withoutEnd(line)));
        }
        held += withoutEnd(line);
        text += line;
    }
    preview.refused = tooLong && text.isEmpty();
    preview.text = QString::fromUtf8(text);
    return preview;
}
