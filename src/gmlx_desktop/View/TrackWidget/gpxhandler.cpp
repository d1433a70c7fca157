/*
 * Keeps a GPX file as a DOM tree and derives from it the point list, the markers, the bounds and a
 * map from segment children to points. Edits such as moving the start, reversing or adding a
 * marker change the tree first and then parse it again, so the derived lists follow the tree.
 * Distances are a cache that parsing empties and fillDistances fills on demand. New text is
 * checked, parsed and adopted, or the previous state is restored. Saving writes the tree with a
 * writer of its own that keeps the attribute order fixed.
 */
#include "View/TrackWidget/gpxhandler.h"

#include <QDebug>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QDomNodeList>
#include <QFile>
#include <QPair>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kName = QStringLiteral("name");
const QString kTrackPoint = QStringLiteral("trkpt");
// The words that give a point its role. The first start word fixes where the track begins, an
// intermediate word makes a marker, and a finish word makes the track open.
const QString kStart = QStringLiteral("starttime");
const QString kInter = QStringLiteral("intertime");
const QString kFinish = QStringLiteral("finishtime");

// In latitude this is about 56 m.
const double kWidening = 0.0005;     // degrees added on every side of the bounds
// Small enough that in practice the cursor must stand on a point; it only absorbs rounding in
// summed distances.
const double kNodeTolerance = 0.001; // metres, cursor to track point
const double kClosingGap = 10.0;     // metres, first to last point of a loop

// Deepest element nesting accepted from outside. A track needs four levels
// (gpx, trk, trkseg, trkpt) and a few more for extensions; Qt's DOM parser
// recurses once per level and would overflow the stack on deep input.
const int kMaxNesting = 64;

// The first "name" child element of a node: the marker word of a track point.
QDomElement firstName(const QDomNode& node)
{
    return node.firstChildElement(kName);
}

// Looks at the first name alone, so a word behind another name in the same point does not count.
bool holdsWord(const QDomNode& node, const QString& word)
{
    const QDomElement name = firstName(node);
    return !name.isNull() && name.text() == word;
}

QDomElement newName(QDomDocument& document, const QString& word)
{
    QDomElement name = document.createElement(kName);
    name.appendChild(document.createTextNode(word));
    return name;
}

// Reads one coordinate attribute of a track point; the debug lines name what
// is wrong. Latitudes must lie strictly between the poles so that the point
// can be projected.
bool readAngle(const QDomElement& point, const QString& attribute, bool latitude, double* value)
{
    if (!point.hasAttribute(attribute)) {
        qDebug().noquote() << (latitude ? "missing lat attribute" : "missing lon attribute");
        return false;
    }
    const QString text = point.attribute(attribute);
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number) || (latitude && std::fabs(number) >= 90.0)) {
        qDebug().noquote() << (latitude ? "invalid latitude:" : "invalid longitude:") << text;
        return false;
    }
    *value = number;
    return true;
}

// Attribute order of the written form; other attributes follow by name.
QStringList attributeOrder(const QString& element)
{
    if (element == QLatin1String("gpx"))
        return {QStringLiteral("xmlns"), QStringLiteral("creator"), QStringLiteral("version"),
                QStringLiteral("xmlns:xsi"), QStringLiteral("xsi:schemaLocation")};
    if (element == kTrackPoint)
        return {QStringLiteral("lat"), QStringLiteral("lon")};
    if (element == QLatin1String("bounds"))
        return {QStringLiteral("maxlat"), QStringLiteral("maxlon"), QStringLiteral("minlat"),
                QStringLiteral("minlon")};
    return {};
}

// Escapes as QDomDocument::toString does: ">" only where it would close "]]>".
QString escaped(const QString& text, bool attribute)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            // The characters already written show whether this one would complete "]]>". A closing
            // bracket is copied unchanged, so the output ends in "]]" exactly when the input did.
            out += out.endsWith(QLatin1String("]]")) ? QLatin1String("&gt;") : QLatin1String(">");
            break;
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '"':
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case '\r':
            // An XML reader turns a raw carriage return into a line feed, and turns line feeds and
            // tabs in attributes into spaces. Written as character references they survive being
            // read back.
            out += QLatin1String("&#xd;");
            break;
        case '\n':
            out += attribute ? QLatin1String("&#xa;") : QLatin1String("\n");
            break;
        case '\t':
            out += attribute ? QLatin1String("&#x9;") : QLatin1String("\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The XML declaration as read or created, with the encoding it names set to
// UTF-8, the encoding in which files are saved.
QString declarationData(QString data)
{
    // The back reference makes the closing quote match the opening one, and only the second group
    // is replaced: encoding='ISO-8859-1' becomes encoding='UTF-8'. A declaration without an
    // encoding stays as it is, UTF-8 being the XML default.
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*([\"'])([^\"']*)\\1"));
    const QRegularExpressionMatch match = encoding.match(data);
    if (match.hasMatch() && match.captured(2).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
        data.replace(match.capturedStart(2), match.capturedLength(2), QStringLiteral("UTF-8"));
    return data;
}

// The attributes of an element in the written order.
QList<QPair<QString, QString>> orderedAttributes(const QDomElement& element)
{
    const QStringList order = attributeOrder(element.tagName());
    const QDomNamedNodeMap map = element.attributes();
    QList<QPair<QString, QString>> attributes;
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr attr = map.item(i).toAttr();
        attributes.append(qMakePair(attr.name(), attr.value()));
    }
    std::sort(attributes.begin(), attributes.end(),
              [&order](const QPair<QString, QString>& a, const QPair<QString, QString>& b) {
                  int ra = order.indexOf(a.first);
                  int rb = order.indexOf(b.first);
                  // Unlisted names rank behind the listed ones and are sorted among themselves.
                  // For a track point, lat is 0, lon is 1 and anything else is 2.
                  ra = ra < 0 ? order.size() : ra;
                  rb = rb < 0 ? order.size() : rb;
                  return ra != rb ? ra < rb : a.first < b.first;
              });
    return attributes;
}

// Writes a node, or the start tag of an element with children, in the layout
// of QDomDocument::toString(1), with the attributes of an element in a fixed
// order: Qt's DOM keeps attributes in a hash, so its own output order changes
// from run to run.
void writeStart(QTextStream& s, const QDomNode& node, int depth)
{
    const QString indent(depth, QLatin1Char(' '));
    // White space next to text would become part of that text when read back, so indents and line
    // breaks are left out there. This keeps a name element with its word on one line.
    const bool afterText = node.previousSibling().isText();
    const bool beforeText = node.nextSibling().isText();
    switch (node.nodeType()) {
    case QDomNode::ElementNode: {
        const QDomElement element = node.toElement();
        if (!afterText)
            s << indent;
        s << '<' << element.tagName();
        for (const auto& attr : orderedAttributes(element))
            s << ' ' << attr.first << "=\"" << escaped(attr.second, true) << '"';
        if (element.hasChildNodes()) {
            s << '>';
            if (!element.firstChild().isText())
                s << '\n';
            // The element stays open here; writeTree goes on to its children and has writeEnd
            // close it.
            return;
        }
        s << "/>";
        if (!beforeText)
            s << '\n';
        break;
    }
    case QDomNode::TextNode:
        s << escaped(node.nodeValue(), false);
        break;
    case QDomNode::CDATASectionNode:
        // A CDATA section cannot contain its own terminator, so the text is split there: the first
        // section ends after "]]" and a second one starts with ">".
        s << "<![CDATA[" << node.nodeValue().replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"))
          << "]]>";
        break;
    case QDomNode::CommentNode: {
        const QString text = node.nodeValue();
        if (!afterText)
            s << indent;
        // A comment may not end in "--->", so a text ending in a hyphen gets a space after it.
        s << "<!--" << text << (text.endsWith(QLatin1Char('-')) ? " -->" : "-->");
        if (!beforeText)
            s << '\n';
        break;
    }
    case QDomNode::ProcessingInstructionNode: {
        const QDomProcessingInstruction pi = node.toProcessingInstruction();
        const bool declaration = pi.target() == QLatin1String("xml");
        s << "<?" << pi.target() << ' ' << (declaration ? declarationData(pi.data()) : pi.data()) << "?>\n";
        break;
    }
    case QDomNode::EntityReferenceNode:
        s << '&' << node.nodeName() << ';';
        break;
    default:
        break;
    }
}

// The end tag of an element with children.
void writeEnd(QTextStream& s, const QDomElement& element, int depth)
{
    if (!element.lastChild().isText())
        s << QString(depth, QLatin1Char(' '));
    s << "</" << element.tagName() << '>';
    if (!element.nextSibling().isText())
        s << '\n';
}

// Writes `top` and everything below it, walking the tree without recursion.
void writeTree(QTextStream& s, const QDomNode& top)
{
    QDomNode node = top;
    int depth = 0;
    for (;;) {
        writeStart(s, node, depth);
        if (node.isElement() && node.hasChildNodes()) {
            node = node.firstChild();
            ++depth;
            continue;
        }
        // The comparison with `top` stops the climb there, so that siblings of `top` are not
        // written; gpx() passes them one by one.
        while (node != top && node.nextSibling().isNull()) {
            node = node.parentNode();
            --depth;
            writeEnd(s, node.toElement(), depth);
        }
        if (node == top)
            return;
        node = node.nextSibling();
    }
}

// Nesting depth and well-formedness checked with the streaming reader, which
// does not recurse per level, before the text reaches the DOM parser. Only
// the depth refusal is reported: `caller` names its debug line.
bool acceptableXml(const QByteArray& text, const char* caller)
{
    QXmlStreamReader reader(text);
    // Matches the DOM parser, which readGpx also runs without namespace processing, so an
    // undeclared prefix is refused by neither.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The increment sits behind the token test and so runs once per start tag. Level 64 passes
        // and level 65 is refused.
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxNesting) {
            qDebug().noquote() << caller << "- malformed XML: elements nested deeper than" << kMaxNesting
                               << "levels";
            return false;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // Empty text ends in an error as well, so it is refused like any other broken document.
    return !reader.hasError();
}

} // namespace

GpxHandler::GpxHandler(QObject* parent)
    : QObject(parent), m_cursorPosition(0.0), m_closed(true), m_markerSelectionTolerance(0.0)
{
    // Whoever emits trackChanged thereby emits markersChanged too, so listeners that only need the
    // markers can connect to the latter alone.
    connect(this, &GpxHandler::trackChanged, this, &GpxHandler::markersChanged);
}

// Searches at any depth below the root and takes the first match in document order. A file with
// several segments is therefore read and edited in its first one only. Without a match the element
// is null.
QDomElement GpxHandler::firstElement(const QString& name) const
{
    return m_document.documentElement().elementsByTagName(name).item(0).toElement();
}

// Copies of a QDomDocument share one tree, so this preserves the old document only while
// m_document is replaced, as adoptDocument does, and not edited in place. The cursor is not part
// of the snapshot.
GpxHandler::Snapshot GpxHandler::snapshot() const
{
    return Snapshot{m_document, m_points, m_nodeMap, m_distances, m_markers, m_bounds, m_trackName, m_closed};
}

void GpxHandler::restore(const Snapshot& state)
{
    m_document = state.document;
    m_points = state.points;
    m_nodeMap = state.nodeMap;
    m_distances = state.distances;
    m_markers = state.markers;
    m_bounds = state.bounds;
    m_trackName = state.trackName;
    m_closed = state.closed;
}

// parseTrack overwrites the members as it goes, so the old state is saved first and put back if
// the new document has no usable track. Bad bounds alone give false too, but the new track stays.
bool GpxHandler::adoptDocument(const QDomDocument& document)
{
    const Snapshot previous = snapshot();
    m_document = document;
    const ParseResult result = parseTrack();
    if (result == ParseNoTrack) {
        restore(previous);
        return false;
    }
    // Unreadable bounds keep the previous bounds; the track itself is read.
    setCursorPosition(0.0);
    return result == ParseDone;
}

// An unreadable path returns before any signal. Once the file is open, trackChanged is emitted
// whether or not its text was accepted, and the result tells the two apart.
bool GpxHandler::openGpx(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const bool ok = readGpx(file.readAll(), "GpxHandler::openGpx");
    file.close();
    emit trackChanged();
    return ok;
}

bool GpxHandler::setGpx(const QByteArray& gpx)
{
    const bool ok = readGpx(gpx, "GpxHandler::setGpx");
    emit trackChanged();
    return ok;
}

bool GpxHandler::readGpx(const QByteArray& text, const char* caller)
{
    QDomDocument document;
    if (!acceptableXml(text, caller) || !document.setContent(text, false))
        return false;
    return adoptDocument(document);
}

bool GpxHandler::saveGpx(QString path)
{
    if (m_points.isEmpty())
        return false;
    // The user's track file is replaced only by a complete copy written beside it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << gpx();
    // The stream buffers its output, so its status and the file's error mean something only after
    // the flush.
    stream.flush();
    // Without a commit the copy is discarded and the file stays as it was.
    if (stream.status() != QTextStream::Ok || file.error() != QFileDevice::NoError)
        return false;
    return file.commit();
}

QString GpxHandler::gpx()
{
    QString text;
    QTextStream s(&text);
    bool doctypeWritten = false;
    // The document type is written once, after the XML declaration and before the next node of
    // whatever kind; the loop skips the node itself so that it does not appear twice.
    const QDomDocumentType doctype = m_document.doctype();
    for (QDomNode node = m_document.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const bool declaration =
            node.isProcessingInstruction() && node.toProcessingInstruction().target() == QLatin1String("xml");
        if (!doctypeWritten && !declaration) {
            if (!doctype.isNull() && !doctype.name().isEmpty())
                doctype.save(s, 1);
            doctypeWritten = true;
        }
        if (!node.isDocumentType())
            writeTree(s, node);
    }
    s.flush();
    return text;
}

bool GpxHandler::parseGpx()
{
    return parseTrack() == ParseDone;
}

// Rebuilds the derived members from the tree. The points are reordered to begin at the start
// marker, neighbouring duplicates are dropped, and a loop is closed by repeating its first point.
// Each step keeps `indices` parallel to `points`, so that m_nodeMap can lead from a segment child
// back to its point.
GpxHandler::ParseResult GpxHandler::parseTrack()
{
    // A loop is assumed until a finish word says otherwise. The distances belong to the old points
    // and must go, or fillDistances would take them for current.
    m_closed = true;
    m_distances.clear();

    const QDomElement track = firstElement(QStringLiteral("trk"));
    if (!track.isNull()) {
        const QDomElement name = track.firstChildElement(kName);
        if (!name.isNull())
            m_trackName = name.text();
    }

    const QDomElement segment = firstElement(QStringLiteral("trkseg"));
    if (segment.isNull()) {
        m_points.clear();
        m_markers.clear();
        return ParseNoTrack;
    }

    // Run A from the first start marker on, run B before it.
    QList<GeoCoordinate> runA, runB, markersAfter, markersBefore;
    QVector<int> indexA, indexB;
    int childCount = 0;
    // Counts the children of every kind, including skipped ones, because getNodeAtDistance counts
    // in the same way when it uses the map.
    for (QDomNode node = segment.firstChild(); !node.isNull(); node = node.nextSibling(), ++childCount) {
        const int i = childCount;
        if (node.nodeName() != kTrackPoint) {
            qDebug().noquote().nospace() << "unknown element: " << node.nodeName();
            continue;
        }
        const QDomElement element = node.toElement();
        double latitude = 0.0;
        double longitude = 0.0;
        if (!readAngle(element, QStringLiteral("lat"), true, &latitude) ||
            !readAngle(element, QStringLiteral("lon"), false, &longitude))
            continue;
        const GeoCoordinate point(latitude, longitude, 0, 0.0);
        const QString word = firstName(element).text();
        if (word == kStart) {
            runA.append(point);
            indexA.append(i);
            markersAfter.append(point);
            continue;
        }
        if (word == kInter || word == kFinish) {
            (runA.isEmpty() ? markersBefore : markersAfter).append(point);
            if (word == kFinish)
                m_closed = false;
        }
        if (runA.isEmpty()) {
            runB.append(point);
            indexB.append(i);
        } else {
            runA.append(point);
            indexA.append(i);
        }
    }

    // The file's own closing repetition of the first point.
    if (!runA.isEmpty() && !runB.isEmpty() && runB.first() == runA.last()) {
        runA.removeLast();
        indexA.removeLast();
    }
    QList<GeoCoordinate> points = runA + runB;
    QVector<int> indices = indexA + indexB;
    for (int k = 1; k < points.size();) {
        // Removes points that add no length. Their nodes keep -1 in the map and cannot be found by
        // distance. One point of each group stays, so the list cannot become empty here.
        if (points[k] == points[k - 1]) {
            points.removeAt(k);
            indices.remove(k);
        } else {
            ++k;
        }
    }
    if (points.isEmpty()) {
        // No track left, so no marker or node lies on it either.
        m_points.clear();
        m_markers.clear();
        m_nodeMap.clear();
        return ParseNoTrack;
    }
    // A finish word has cleared m_closed, so an open track is not joined to its start. The added
    // point reuses the index of the first one, as both stand for the same node.
    if (points.first() != points.last() && m_closed) {
        points.append(points.first());
        indices.append(indices.first());
    }
    m_points = points;
    m_nodeMap = QVector<int>(childCount, -1);
    for (int k = 0; k < indices.size(); ++k) {
        const int node = indices[k];
        // The first entry wins. A loop of three children has indices 0, 1, 2, 0, and child 0 maps
        // to point 0 rather than to the closing point 3.
        if (node >= 0 && node < childCount && m_nodeMap[node] < 0)
            m_nodeMap[node] = k;
    }
    // From here on closed means that the ends coincide, which also holds for a single point and
    // for a track with a finish word whose ends are equal.
    m_closed = m_points.first() == m_points.last();
    m_markers = markersAfter + markersBefore;

    QRectF bounds;
    const QDomElement boundsElement = firstElement(QStringLiteral("bounds"));
    if (!boundsElement.isNull()) {
        const char* names[] = {"maxlat", "maxlon", "minlat", "minlon"};
        double values[4];
        for (int k = 0; k < 4; ++k) {
            const QString name = QString::fromLatin1(names[k]);
            const QString text = boundsElement.attribute(name);
            bool ok = false;
            values[k] = text.toDouble(&ok);
            if (!boundsElement.hasAttribute(name) || !ok || !std::isfinite(values[k])) {
                qDebug().noquote().nospace() << "invalid bounds attribute " << name << ": " << text;
                // Leaves m_bounds at its previous value, while the points, the map and the markers
                // are already the new ones.
                return ParseBadBounds;
            }
        }
        // The first corner is the maximum, so the rectangle has negative sizes until normalized()
        // swaps its corners. x is latitude and y is longitude.
        bounds = QRectF(QPointF(values[0], values[1]), QPointF(values[2], values[3])).normalized();
    } else {
        double minLat = m_points.first().latitude();
        double maxLat = minLat;
        double minLon = m_points.first().longitude();
        double maxLon = minLon;
        for (const GeoCoordinate& p : qAsConst(m_points)) {
            minLat = std::min(minLat, p.latitude());
            maxLat = std::max(maxLat, p.latitude());
            minLon = std::min(minLon, p.longitude());
            maxLon = std::max(maxLon, p.longitude());
        }
        bounds = QRectF(QPointF(minLat, minLon), QPointF(maxLat, maxLon));
    }
    m_bounds = bounds.adjusted(-kWidening, -kWidening, kWidening, kWidening);
    return ParseDone;
}

// Finds the distance by comparing positions; a point that is not on the track gives -1. With a
// loop A B C A at 0, 100, 250 and 400 m, B gives 100 and A gives 400.
double GpxHandler::getDistance(GeoCoordinate point)
{
    if (m_points.isEmpty())
        return -1.0;
    fillDistances();
    // The last occurrence wins: the start of a closed loop lies at its length.
    for (int i = m_points.size() - 1; i > 0; --i) {
        if (m_points[i] == point)
            return m_distances[i];
    }
    return m_points.first() == point ? 0.0 : -1.0;
}

void GpxHandler::fillDistances()
{
    // A non-empty cache is taken as valid, so any code that changes m_points must clear
    // m_distances as well.
    if (!m_distances.isEmpty() || m_points.isEmpty())
        return;
    m_distances.reserve(m_points.size());
    double sum = 0.0;
    m_distances.append(sum);
    for (int i = 1; i < m_points.size(); ++i) {
        sum += haversine(m_points[i - 1], m_points[i]);
        m_distances.append(sum);
    }
}

double GpxHandler::getLength()
{
    // Works because getDistance searches from the end, where the last point matches at once.
    return m_points.isEmpty() ? 0.0 : getDistance(m_points.last());
}

QList<GeoCoordinateOnTrack> GpxHandler::getMarkersWithDistance()
{
    QList<GeoCoordinateOnTrack> result;
    for (const GeoCoordinate& marker : qAsConst(m_markers))
        result.append(GeoCoordinateOnTrack(marker, getDistance(marker)));
    return result;
}

QDomNode GpxHandler::getNodeAtDistance(double distance, double absoluteTolerance)
{
    const QDomElement segment = firstElement(QStringLiteral("trkseg"));
    qDebug() << "GpxHandler::getNodeAtDistance - child nodes:" << segment.childNodes().count();
    // Written as a negation so that a NaN tolerance is refused together with a negative one.
    if (segment.isNull() || !(absoluteTolerance >= 0.0))
        return QDomNode();
    // Every mapped node takes its distance from the cache, so the start of a
    // loop is at 0 whether or not the cache was filled before this call.
    fillDistances();
    int i = 0;
    // Walks the children in step with m_nodeMap. In a 400 m loop the start node lies at 0 here,
    // although getDistance puts it at 400, so a search at 400 finds no node.
    for (QDomNode node = segment.firstChild(); !node.isNull() && i < m_nodeMap.size();
         node = node.nextSibling(), ++i) {
        const int k = m_nodeMap[i];
        if (k < 0 || k >= m_distances.size())
            continue;
        if (std::fabs(m_distances[k] - distance) <= absoluteTolerance)
            return node;
    }
    return QDomNode();
}

void GpxHandler::setMarkerSelectionTolerance(double tolerance)
{
    // Negative values and NaN become 0. removeMarker then snaps to nothing, as it tests with "<",
    // while removeMarkerByDistance still accepts an exact match with "<=".
    m_markerSelectionTolerance = tolerance > 0.0 ? tolerance : 0.0;
}

void GpxHandler::setCursorPosition(double distance)
{
    // Ignoring an unchanged distance ends the exchange of signals with a view that sends each move
    // back. The distance itself is not checked against the track length.
    if (distance != m_cursorPosition && !m_points.isEmpty()) {
        m_cursorPosition = distance;
        emit positionChanged(distance);
    }
}

// Replaces the name element of the track and parses again to take the name over. No signal is
// emitted, so a caller that shows the name must refresh it. Without a trk element the name stays
// as it was.
void GpxHandler::setTrackName(QString name)
{
    if (name == m_trackName)
        return;
    QDomElement track = firstElement(QStringLiteral("trk"));
    if (!track.isNull()) {
        const QDomElement old = track.firstChildElement(kName);
        if (!old.isNull())
            track.removeChild(old);
        track.appendChild(newName(m_document, name));
    }
    parseGpx();
}

void GpxHandler::moveStart()
{
    QDomNode node = getNodeAtDistance(m_cursorPosition, kNodeTolerance);
    if (node.isNull())
        return;
    // The finish line of an open track cannot also be its start.
    if (holdsWord(node, kFinish)) {
        qWarning() << "GpxHandlerEdit::moveStart - the start cannot be placed on the finish line";
        return;
    }
    // Removes the marker word so that the point does not carry a start word and an intermediate
    // word at once.
    if (holdsWord(node, kInter))
        node.removeChild(firstName(node));

    const QDomNodeList trackPoints = m_document.documentElement().elementsByTagName(kTrackPoint);
    // The node list is live, so the starts are gathered before the removals change the tree. Every
    // start word goes, because the parser begins at the first one it meets.
    QList<QDomNode> starts;
    for (int i = 0; i < trackPoints.count(); ++i)
        if (holdsWord(trackPoints.item(i), kStart))
            starts.append(trackPoints.item(i));
    for (QDomNode& start : starts)
        start.removeChild(firstName(start));

    // The new start must be the point's first name, or the reader would not
    // see it behind another word.
    const QDomElement other = firstName(node);
    if (other.isNull())
        node.appendChild(newName(m_document, kStart));
    else
        node.insertBefore(newName(m_document, kStart), other);

    // Rotate the segment until the node leads; at most one turn.
    QDomElement segment = firstElement(QStringLiteral("trkseg"));
    // Appending a child that is already in the segment moves it to the end: a b c d with node c
    // becomes b c d a and then c d a b. The counter bounds the loop by the number of children.
    for (int turns = segment.childNodes().count(); turns > 0 && segment.firstChild() != node; --turns)
        segment.appendChild(segment.firstChild());

    if (!parseGpx())
        qWarning() << "GpxHandlerEdit::moveStart - Error parsing gpx";
    emit trackChanged();
    emit positionChanged(0.0);
}

void GpxHandler::setOppositeDirection()
{
    QDomElement segment = firstElement(QStringLiteral("trkseg"));
    if (segment.isNull() || segment.childNodes().count() < 2)
        return;
    const bool wasOpen = !m_closed;
    // Moves each following child in front of the one moved before it: a b c becomes b a c and then
    // c b a. The next sibling is fetched first because the move changes it.
    QDomNode moved = segment.firstChild();
    for (QDomNode node = moved.nextSibling(); !node.isNull();) {
        const QDomNode next = node.nextSibling();
        segment.insertBefore(node, moved);
        moved = node;
        node = next;
    }
    // A loop needs no change of words. If a carries the start in a b c, the reversed c b a parses
    // as run A = a and run B = c b, giving a c b and the closing a.
    if (wasOpen) {
        // Start and finish swap; the new word goes at the end of the point.
        for (QDomNode node = segment.firstChild(); !node.isNull(); node = node.nextSibling()) {
            const QDomElement name = firstName(node);
            if (name.isNull() || (name.text() != kStart && name.text() != kFinish))
                continue;
            const QString swapped = name.text() == kStart ? kFinish : kStart;
            node.removeChild(name);
            node.appendChild(newName(m_document, swapped));
        }
    }
    parseGpx();
    emit trackChanged();
    emit positionChanged(0.0);
}

void GpxHandler::addMarker()
{
    QDomNode node = getNodeAtDistance(m_cursorPosition, kNodeTolerance);
    // Any child refuses the marker, not only an existing name. The refusal is silent and emits
    // nothing; the editor notices it by the unchanged number of markers.
    if (node.isNull() || node.hasChildNodes())
        return;
    node.appendChild(newName(m_document, kInter));
    parseGpx();
    emit markersChanged();
}

void GpxHandler::removeMarkerAt(double distance, bool remove)
{
    QDomNode node = getNodeAtDistance(distance, kNodeTolerance);
    if (node.isNull())
        return;
    // Only the intermediate word is removed, so a start or finish point keeps its role when it is
    // found here.
    if (remove && holdsWord(node, kInter))
        node.removeChild(firstName(node));
    parseGpx();
    emit markersChanged();
}

// Moves the cursor onto a marker closer than the tolerance before removing, so the cursor need not
// stand exactly on it. m_cursorPosition is assigned directly and no positionChanged is sent. With
// no marker that close, the cursor's own distance is used.
void GpxHandler::removeMarker()
{
    for (const GeoCoordinate& marker : qAsConst(m_markers)) {
        const double d = getDistance(marker);
        if (std::fabs(d - m_cursorPosition) < m_markerSelectionTolerance)
            m_cursorPosition = d;
    }
    removeMarkerAt(m_cursorPosition);
}

void GpxHandler::removeMarkerByDistance(double distance)
{
    double target = 0.0;
    bool found = false;
    for (const GeoCoordinate& marker : qAsConst(m_markers)) {
        const double d = getDistance(marker);
        // Each marker is compared with the distance asked for; when several are in range, the last
        // in the list is taken.
        if (std::fabs(d - distance) <= m_markerSelectionTolerance) {
            target = d;
            found = true;
        }
    }
    // No marker there: nothing is removed, not even one lying at distance 0;
    // the markers are still re-read and announced when a point lies there.
    removeMarkerAt(target, found);
}

void GpxHandler::createGpx(QString name, QList<GeoCoordinate> points, int count)
{
    createGpx(name, points, QList<int>(), count);
}

// Builds a new document from recorded points. `count` limits how many are used, with -1 for all:
// 10 points and a count of 4 use the first 4. Fewer than three, or a position that cannot be
// projected, refuses the creation and leaves m_points empty, which in turn makes saveGpx refuse.
void GpxHandler::createGpx(QString name, QList<GeoCoordinate> points, QList<int> markerIndices, int count)
{
    const int n = points.size();
    const int used = count == -1 ? n : std::min(n, count);
    if (used < 3) {
        qWarning() << "The gpx would have less than three points, cannot be create.";
        m_points.clear();
        m_distances.clear();
        return;
    }
    for (int i = 0; i < used; ++i) {
        if (!isProjectablePosition(points[i].latitude(), points[i].longitude())) {
            qWarning() << "The gpx would have a point without a valid position, cannot be created.";
            m_points.clear();
            m_distances.clear();
            return;
        }
    }
    m_points = points;
    // The caches belong to the previous document.
    m_distances.clear();
    // With an empty map getNodeAtDistance finds nothing, so markers and the start can be edited
    // only after the new document has been parsed.
    m_nodeMap.clear();

    m_document = QDomDocument();
    m_document.appendChild(m_document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = m_document.createElement(QStringLiteral("gpx"));
    root.setAttribute(QStringLiteral("xmlns"), QStringLiteral("http://www.topografix.com/GPX/1/1"));
    root.setAttribute(QStringLiteral("creator"), QStringLiteral("GMLX"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    root.setAttribute(QStringLiteral("xmlns:xsi"),
                      QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    root.setAttribute(
        QStringLiteral("xsi:schemaLocation"),
        QStringLiteral("http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd"));
    m_document.appendChild(root);
    QDomElement track = m_document.createElement(QStringLiteral("trk"));
    root.appendChild(track);
    track.appendChild(newName(m_document, name));
    QDomElement segment = m_document.createElement(QStringLiteral("trkseg"));
    track.appendChild(segment);

    int last = used - 1;
    const bool closed = haversine(points.first(), points[last]) < kClosingGap;
    QPointF gap(0.0, 0.0);
    if (closed) {
        // Spread the closing gap linearly along the loop instead of writing
        // the closing point.
        gap = QPointF(points.first().latitude() - points[last].latitude(),
                      points.first().longitude() - points[last].longitude());
        --last;
    }

    double minLat = std::numeric_limits<double>::infinity();
    double maxLat = -minLat;
    double minLon = minLat;
    double maxLon = -minLat;
    for (int i = 0; i <= last; ++i) {
        double latitude = points[i].latitude();
        double longitude = points[i].longitude();
        if (closed) {
            // Runs from -0.5 to nearly +0.5. With 100 points all in use, point 0 moves by -0.5 of
            // the gap and point 98 by +0.48, so both ends approach the middle of the gap and
            // points halfway round hardly move.
            const double share = static_cast<double>(i) / n - 0.5;
            latitude += share * gap.x();
            longitude += share * gap.y();
        }
        QDomElement point = m_document.createElement(kTrackPoint);
        point.setAttribute(QStringLiteral("lat"), latitude);
        point.setAttribute(QStringLiteral("lon"), longitude);
        // The start word is added before any marker word, as readers look only at the first name
        // of a point.
        if (i == 0)
            point.appendChild(newName(m_document, kStart));
        if (!closed && i == last)
            point.appendChild(newName(m_document, kFinish));
        // Consumes the indices from the front, so they must be in ascending order: with 5 before
        // 3, the 3 is never reached. A repeated index adds a word each time.
        while (!markerIndices.isEmpty() && markerIndices.first() == i) {
            point.appendChild(newName(m_document, kInter));
            markerIndices.removeFirst();
        }
        segment.appendChild(point);
        // Taken from the shifted coordinates, so the bounds written below fit the points as
        // written.
        minLat = std::min(minLat, latitude);
        maxLat = std::max(maxLat, latitude);
        minLon = std::min(minLon, longitude);
        maxLon = std::max(maxLon, longitude);
    }

    QDomElement bounds = m_document.createElement(QStringLiteral("bounds"));
    bounds.setAttribute(QStringLiteral("maxlat"), maxLat);
    bounds.setAttribute(QStringLiteral("maxlon"), maxLon);
    bounds.setAttribute(QStringLiteral("minlat"), minLat);
    bounds.setAttribute(QStringLiteral("minlon"), minLon);
    root.appendChild(bounds);
}
