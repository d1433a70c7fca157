// The compiled-in resource bundle: every picture and font the application
// loads by resource path is there and decodes.
#include "AppTestSupport.h"
#include "GmlxResources.h"

#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QtTest>

// Checks that the pictures and fonts compiled into the binary can be found by path and decoded by
// Qt. The resource bundle is registered once before the first test, because every lookup depends
// on it. Pictures and fonts are table-driven: a data slot fills rows, and Qt Test runs the
// matching test once per row, so one broken resource fails under its own name without hiding the
// others. One further case pins down a path that must stay absent.
class TestResources : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot before all the others. The explicit call registers the bundle even
    // when it is linked from a static library, where the linker could otherwise drop its
    // initialiser.
    void initTestCase() { Q_INIT_RESOURCE(gmlx_desktop); }

    void pictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("format");
        // Written as the code names them: with and without the root slash,
        // and the bare aliases of the actions' icons.
        const struct {
            const char* path;
            const char* format;
        } rows[] = {
            {":/images/splash.jpg", "jpeg"},
            {":images/empty.png", "png"},
            {":/images/close_button.png", "png"},
            {":images/close_button.png", "png"},
            {":/images/dock_button.png", "png"},
            {":/images/tick_b.png", "png"},
            {":/images/tick_bg.png", "png"},
            {":/images/divider.png", "png"},
            {":/images/plus.png", "png"},
            {":images/search_lens.png", "png"},
            {":new", "png"},
            {":open_workspace", "png"},
            {":close_workspace", "png"},
            {":open_archive", "png"},
            {":open", "png"},
            {":close_archive", "png"},
            {":dataarchive", "png"},
            {":derivedarchive", "png"},
            {":userarchive", "png"},
            {":/remove2", "png"},
            {":clear", "png"},
            {":/weather/sun", "png"},
            {":/weather/cloud", "png"},
            {":/weather/rain", "png"},
            {":/weather/heavyRain", "png"},
            {":/weather/snow", "png"},
            {":/images/meteo/weather-clear.png", "png"},
            {":/images/meteo/weather-many-clouds.png", "png"},
            {":/images/meteo/White Cloud Heavy Rain.png", "png"},
            {":/images/meteo/weather-snow-scattered.png", "png"},
        };
        // The path doubles as the row name, so the two spellings of close_button.png stay separate
        // rows in the report.
        for (const auto& row : rows)
            QTest::newRow(row.path) << QString::fromLatin1(row.path) << QByteArray(row.format);
    }

    void pictures()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, format);
        QImageReader reader(path);
        // The reader gives an empty format when it cannot read the path, so a missing picture
        // already fails here.
        QCOMPARE(reader.format(), format);
        const QPixmap pixmap(path);
        QVERIFY2(!pixmap.isNull(), qPrintable(path));
        QVERIFY(pixmap.width() >= 4 && pixmap.height() >= 4);
        // A picture that is all one colour would be a rendering gone wrong.
        const QImage image = pixmap.toImage();
        // Pixels are compared with their alpha, so a single-colour shape on a transparent ground
        // counts as varied. Both loops stop at the first pixel that differs from the top left one.
        bool varies = false;
        for (int y = 0; y < image.height() && !varies; ++y)
            for (int x = 0; x < image.width() && !varies; ++x)
                varies = image.pixel(x, y) != image.pixel(0, 0);
        QVERIFY2(varies, qPrintable(path));
        QVERIFY(!QIcon(pixmap).isNull());
    }

    // The help action's icon is named but not shipped: it shows none.
    void helpIconAbsent()
    {
        QVERIFY(!QFile::exists(QStringLiteral(":help")));
        QVERIFY(QPixmap(QStringLiteral(":help")).isNull());
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("family");
        QTest::newRow("proportional") << GmlxResources::kProportionalFont << "DejaVu Sans";
        QTest::newRow("application") << GmlxResources::kApplicationFont << "DejaVu Sans";
        QTest::newRow("monospace") << GmlxResources::kMonospaceFont << "DejaVu Sans Mono";
        // Carlito is the free font with the same metrics as Calibri, so the family differs from
        // the resource's name.
        QTest::newRow("calibri") << GmlxResources::kCalibriFont << "Carlito";
    }

    void fonts()
    {
        QFETCH(QString, path);
        QFETCH(QString, family);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const int id = QFontDatabase::addApplicationFont(path);
        QVERIFY2(id != -1, qPrintable(path));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // Guards the first() below, which must not be called on an empty list.
        QVERIFY(!families.isEmpty());
        // Only the start has to match: "DejaVu Sans Condensed" would satisfy "DejaVu Sans".
        QVERIFY2(families.first().startsWith(family), qPrintable(families.first()));
    }
};

ORVANE_QTEST_MAIN(TestResources)
#include "test_resources.moc"
