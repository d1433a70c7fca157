// The session information bars: the complete bar's texts and weather, and
// the empty black one.
#include "AppTestSupport.h"

#include "View/VideoWidget/VideoOverlayTopBar.h"

#include <QLabel>
#include <QtTest>

class TestVideoTopBar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void weather_data();
    void weather();
    void texts();
    void emptyBar();

private:
    // The label showing `text`; null when none does.
    static QLabel* labelWith(const QWidget& bar, const QString& text);
    // The weather's icon label, the one styled apart.
    static QLabel* weatherIcon(const QWidget& bar);
};

void TestVideoTopBar::initTestCase()
{
    // The weather pictures are read from this resource; without it their pixmaps would be null.
    Q_INIT_RESOURCE(gmlx_desktop);
}

QLabel* TestVideoTopBar::labelWith(const QWidget& bar, const QString& text)
{
    // Matches the whole text, so "Rain" does not find "Heavy rain"; the first match wins.
    for (QLabel* label : bar.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

QLabel* TestVideoTopBar::weatherIcon(const QWidget& bar)
{
    // The icon has no text to search for, so a part of its style sheet identifies it; this search
    // breaks if another label gets a bottom margin or the icon loses its own.
    for (QLabel* label : bar.findChildren<QLabel*>())
        if (label->styleSheet().contains(QLatin1String("margin-bottom")))
            return label;
    return nullptr;
}

void TestVideoTopBar::weather_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("picture");
    QTest::newRow("sun") << 0 << "Sun"
                         << ":/images/meteo/weather-clear.png";
    QTest::newRow("clouds") << 1 << "Clouds"
                            << ":/images/meteo/weather-many-clouds.png";
    QTest::newRow("rain shows clouds") << 2 << "Rain"
                                       << ":/images/meteo/weather-many-clouds.png";
    QTest::newRow("heavy rain") << 3 << "Heavy rain"
                                << ":/images/meteo/White Cloud Heavy Rain.png";
    QTest::newRow("snow") << 4 << "Snow"
                          << ":/images/meteo/weather-snow-scattered.png";
    // Codes outside the known ones, here 7 and -1, give neither text nor picture. -1 is also what
    // WorkspaceDataModel::getMeteo() returns when it has no value.
    QTest::newRow("unknown") << 7 << ""
                             << "";
    QTest::newRow("missing attribute") << -1 << ""
                                       << "";
}

void TestVideoTopBar::weather()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, picture);
    VideoOverlayTopBar bar(QSize(600, 28), nullptr);
    bar.setWeather(3); // something to replace
    bar.setWeather(code);
    QCOMPARE(VideoOverlayTopBar::weatherText(code), text);
    QLabel* icon = weatherIcon(bar);
    QVERIFY(icon);
    if (picture.isEmpty()) {
        QVERIFY(bar.weatherPixmap(code).isNull());
        // pixmap() may return a null pointer or point to a null pixmap; both mean that no picture
        // is left.
        QVERIFY(icon->pixmap() == nullptr || icon->pixmap()->isNull());
        QVERIFY(!labelWith(bar, QStringLiteral("Heavy rain")));
        return;
    }
    QVERIFY(labelWith(bar, text));
    // Expanded to cover 26 x 23 with its proportions kept.
    const QPixmap source(picture);
    // Two null pictures would compare equal, so a missing resource has to be ruled out first.
    QVERIFY(!source.isNull());
    QVERIFY(icon->pixmap() != nullptr);
    // The scaling mode must match the widget's for the pixels to agree. A square picture of 64 x
    // 64, for example, becomes 26 x 26: 23 high would leave 23 wide, too narrow for 26.
    QCOMPARE(icon->pixmap()->toImage(),
             source.scaled(26, 23, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation).toImage());
    QVERIFY(icon->pixmap()->width() >= 26 && icon->pixmap()->height() >= 23);
}

void TestVideoTopBar::texts()
{
    VideoOverlayTopBar bar(QSize(600, 28), nullptr);
    QCOMPARE(bar.size(), QSize(600, 28));
    bar.setCircuit(QStringLiteral("Ring"));
    bar.setDriver(QStringLiteral("A. Driver"));
    bar.setDate(QStringLiteral("12/05/2018"));
    bar.setTime(QStringLiteral("14:30"));
    for (const char* text : {"Ring", "A. Driver", "12/05/2018", "14:30"})
        QVERIFY2(labelWith(bar, QLatin1String(text)), text);
    // The four icons of circuit, driver, date and time are drawn.
    int icons = 0;
    // No weather is set in this test, so its icon label has no picture and does not add to the
    // count.
    for (QLabel* label : bar.findChildren<QLabel*>())
        icons += label->pixmap() != nullptr && !label->pixmap()->isNull() ? 1 : 0;
    QCOMPARE(icons, 4 + 4); // and the four separators
}

void TestVideoTopBar::emptyBar()
{
    OverlayVideoTopBar bar(nullptr);
    QCOMPARE(bar.styleSheet(), QStringLiteral("background:black;"));
    QCOMPARE(bar.findChildren<QLabel*>().size(), 4);
    QVERIFY(bar.layout() == nullptr);
}

ORVANE_QTEST_MAIN(TestVideoTopBar)
#include "test_video_top_bar.moc"
