// Steps filled as rectangles against Qt's own stroke of the same polyline,
// drawn whole: the same pixels, or no drawing where the fill does not apply.
#include "AppTestSupport.h"
#include "View/PlotWidget/StepFill.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QtTest>

#include <random>

namespace {

// Compares StepFill with QPainter::drawPolyline pixel for pixel. paint() draws the same vertices
// into two equal black images, one stroked by Qt and one filled by StepFill::draw(), under the
// same clip and translation, and keeps draw()'s answer. It asks applies() first, because draw()
// receives a colour and no pen. Fixed and random steps must give equal images, degenerate or
// slanted lines must leave the image blank, and the last test covers which pens and painter states
// applies() accepts.
QPen curvePen(qreal width)
{
    QPen pen(QColor(240, 120, 32));
    pen.setWidthF(width);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

QImage blank()
{
    QImage image(96, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// The polyline drawn by Qt, and by the fill, with a clip and a translation.
struct Pictures {
    QImage stroked = blank();
    QImage filled = blank();
    bool drawn = false;
};

Pictures paint(const QVector<QPoint>& vertices, qreal width = 1.5, QPoint offset = QPoint(2, 3))
{
    Pictures pictures;
    const QPen pen = curvePen(width);
    // The clip is set after the translation, so it moves with it: with offset (2, 3) it covers
    // device columns 6 to 85 and rows 7 to 72 of the 96 x 80 image.
    const QRect clip(4, 4, 80, 66);
    {
        QPainter painter(&pictures.stroked);
        painter.translate(offset);
        painter.setClipRect(clip);
        painter.setPen(pen);
        painter.drawPolyline(QPolygon(vertices));
    }
    QPainter painter(&pictures.filled);
    painter.translate(offset);
    painter.setClipRect(clip);
    // A colour other than the curve's, so the check after drawing can tell whether draw() left its
    // own pen behind.
    painter.setPen(QPen(Qt::white));
    // QVERIFY returns without a value, which does not compile in a function that returns Pictures;
    // the void lambda takes that return, and paint() carries on.
    [&] { QVERIFY(StepFill::applies(&painter, pen)); }();
    pictures.drawn = StepFill::draw(&painter, pen.color(), vertices);
    // The painter's own state is left as it was.
    [&] { QCOMPARE(painter.pen().color(), QColor(Qt::white)); }();
    return pictures;
}

// Steps through the points, vertically first or horizontally first.
QVector<QPoint> steps(const QVector<QPoint>& points, bool verticalFirst)
{
    // n points become 2n - 1 vertices, one corner for each move. From (10, 10) to (14, 18) the
    // corner is (10, 18) vertically first and (14, 10) horizontally first.
    QVector<QPoint> vertices;
    for (const QPoint& p : points) {
        if (!vertices.isEmpty()) {
            const QPoint previous = vertices.last();
            vertices.append(verticalFirst ? QPoint(previous.x(), p.y()) : QPoint(p.x(), previous.y()));
        }
        vertices.append(p);
    }
    return vertices;
}

} // namespace

class TestStepFill : public QObject {
    Q_OBJECT
private slots:
    void sameAsStroke_data();
    void sameAsStroke();
    void randomStepsSameAsStroke();
    void degenerateAndSlantedNotDrawn();
    void appliesToPlainPaintingOnly();
};

void TestStepFill::sameAsStroke_data()
{
    QTest::addColumn<QVector<QPoint>>("vertices");
    QTest::newRow("one horizontal segment") << QVector<QPoint>{{10, 20}, {30, 20}};
    QTest::newRow("one segment, leftwards") << QVector<QPoint>{{30, 20}, {10, 20}};
    QTest::newRow("one vertical segment, upwards") << QVector<QPoint>{{10, 40}, {10, 20}};
    QTest::newRow("staircase") << steps({{10, 10}, {14, 18}, {19, 12}, {25, 30}, {26, 29}}, false);
    // The column at x = 20 runs from 30 down to 50, back to 40 and down to 45; its extent is 30 to
    // 50, whatever the later turns.
    QTest::newRow("column reversed twice")
        << QVector<QPoint>{{20, 30}, {20, 50}, {20, 40}, {20, 45}, {21, 45}};
    QTest::newRow("zero-length segments inside and at the ends")
        << QVector<QPoint>{{8, 8}, {8, 8}, {8, 20}, {8, 20}, {30, 20}, {30, 20}};
    QTest::newRow("one-pixel steps") << steps({{10, 10}, {11, 11}, {12, 10}, {13, 11}, {14, 11}}, true);
    QTest::newRow("crossing the clip") << steps({{-20, 40}, {50, -10}, {120, 70}, {40, 200}}, true);
    QTest::newRow("far outside the device") << steps({{-4000000, 30}, {40, 4000000}, {60, 35}}, false);
}

void TestStepFill::sameAsStroke()
{
    QFETCH(QVector<QPoint>, vertices);
    const Pictures pictures = paint(vertices);
    QVERIFY(pictures.drawn);
    QCOMPARE(pictures.filled, pictures.stroked);
}

void TestStepFill::randomStepsSameAsStroke()
{
    // The fixed seed repeats the same rounds on each run, so a reported round can be found again.
    std::mt19937 random(7);
    auto between = [&random](int lo, int hi) { return lo + int(random() % unsigned(hi - lo + 1)); };
    for (int round = 0; round < 1500; ++round) {
        QVector<QPoint> points;
        QPoint p(between(0, 30), between(0, 79));
        for (int i = between(2, 14); i > 0; --i) {
            points.append(p);
            // Often the same column (reversals in it) or the same row.
            p.rx() += between(0, 3) == 0 ? 0 : between(1, 6);
            // One time in five the row stays; otherwise it moves by up to 12 and is held within -5
            // to 85, a little beyond the image's rows 0 to 79.
            p.ry() = between(0, 4) == 0 ? p.y() : qBound(-5, p.y() + between(-12, 12), 85);
        }
        // draw() is not told the width, so one fill has to match Qt's stroke at all three.
        const qreal width = (round % 3 == 0) ? 1.25 : (round % 3 == 1 ? 1.5 : 1.875);
        const QVector<QPoint> vertices = steps(points, round % 2 == 0);
        const Pictures pictures = paint(vertices, width, QPoint(round % 5, round % 3));
        if (!pictures.drawn)
            continue; // every point the same
        QVERIFY2(pictures.filled == pictures.stroked,
                 qPrintable(QStringLiteral("round %1, width %2").arg(round).arg(width)));
    }
}

void TestStepFill::degenerateAndSlantedNotDrawn()
{
    for (const QVector<QPoint>& vertices :
         {QVector<QPoint>{}, QVector<QPoint>{{5, 5}}, QVector<QPoint>{{5, 5}, {5, 5}, {5, 5}},
          QVector<QPoint>{{5, 5}, {5, 9}, {8, 12}}}) {
        const Pictures pictures = paint(vertices);
        QVERIFY(!pictures.drawn);
        // The last shape begins with a vertical segment, yet nothing of it may be painted: where
        // draw() answers false, the image has to be untouched.
        QCOMPARE(pictures.filled, blank());
    }
}

void TestStepFill::appliesToPlainPaintingOnly()
{
    QImage image = blank();
    QPainter painter(&image);
    QVERIFY(StepFill::applies(&painter, curvePen(1.5)));
    // Pens it does not draw as Qt would.
    for (qreal width : {0.0, 1.0, 2.0, 3.0})
        QVERIFY(!StepFill::applies(&painter, curvePen(width)));
    // Each case starts again from the accepted pen and changes one property, so a refusal can only
    // come from that property.
    QPen pen = curvePen(1.5);
    pen.setStyle(Qt::DashDotLine);
    QVERIFY(!StepFill::applies(&painter, pen));
    pen = curvePen(1.5);
    pen.setCapStyle(Qt::FlatCap);
    QVERIFY(!StepFill::applies(&painter, pen));
    pen = curvePen(1.5);
    pen.setJoinStyle(Qt::MiterJoin);
    QVERIFY(!StepFill::applies(&painter, pen));
    pen = curvePen(1.5);
    pen.setColor(QColor(255, 255, 255, 128));
    QVERIFY(!StepFill::applies(&painter, pen));
    pen = curvePen(1.5);
    pen.setCosmetic(true);
    QVERIFY(!StepFill::applies(&painter, pen));
    // Painters it does not draw on as Qt would.
    auto refused = [&painter](auto change) {
        painter.save();
        change();
        const bool applies = StepFill::applies(&painter, curvePen(1.5));
        painter.restore();
        return !applies;
    };
    QVERIFY(refused([&] { painter.setRenderHint(QPainter::Antialiasing); }));
    QVERIFY(refused([&] { painter.setOpacity(0.5); }));
    QVERIFY(refused([&] { painter.setCompositionMode(QPainter::CompositionMode_Xor); }));
    QVERIFY(refused([&] { painter.translate(0.5, 0.0); }));
    QVERIFY(refused([&] { painter.scale(2.0, 2.0); }));
    // Whole-pixel shifts are accepted, unlike the half pixel above; paint() relies on this for its
    // offsets.
    QVERIFY(!refused([&] { painter.translate(3.0, -2.0); }));
    painter.end();
    QVERIFY(!StepFill::applies(&painter, curvePen(1.5)));
}

ORVANE_QTEST_MAIN(TestStepFill)
#include "test_step_fill.moc"
