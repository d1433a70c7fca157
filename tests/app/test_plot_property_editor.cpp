// The plots' "Properties" dialog: headings, one row per curve with its
// description and limits, the placeholder row of an empty plot, the autoscale
// switch that locks the limits, and the rows read back by index.
#include "AppTestSupport.h"
#include "View/PlotWidget/PlotPropertyEditor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <limits>

namespace {

// The lowest finite double, which the tests expect as a limit box's minimum and as both limits of
// a placeholder row. It is the negated max() because numeric_limits<double>::min() is the smallest
// positive normal value.
constexpr double kLowest = -std::numeric_limits<double>::max();

// Null for a position outside the grid as well as for one that holds no widget, so a test can
// assert that a cell is empty. Row 0 holds the headings, so the curve that getYScaleRange knows as
// index 0 is in grid row 1.
QWidget* cell(const PlotPropertyEditor& editor, int row, int column)
{
    QLayoutItem* item = editor.findChild<QGridLayout*>()->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
}

// Null also when the cell holds a widget of another class, so checking the result checks the type
// along with the presence.
template <typename T> T* cellAs(const PlotPropertyEditor& editor, int row, int column)
{
    return qobject_cast<T*>(cell(editor, row, column));
}

// The out values of getYScaleRange. Both flags start true, so a false found afterwards must have
// been written by the call, and a call that finds no row must leave them true.
struct Row {
    double min = 0;
    double max = 0;
    bool autoscale = true;
    bool autofit = true;
};

} // namespace

// Each test builds its own dialog, fills it with addCurveRow or addEmptyCurve and looks at the
// rows from two sides: the widgets by grid position, and the values by index through
// getYScaleRange. The two sides count differently, grid row 1 being index 0.
class TestPlotPropertyEditor : public QObject {
    Q_OBJECT

private slots:
    void emptyDialog();
    void curveRows();
    void placeholderRowOfAnEmptyPlot();
    void autoscaleLocksTheLimits();
    void rowsReadBackByIndex();
    void editedValuesWithSixDecimals();
};

void TestPlotPropertyEditor::emptyDialog()
{
    PlotPropertyEditor editor(nullptr, Qt::WindowFlags());
    QCOMPARE(editor.windowTitle(), QStringLiteral("Properties"));
    const QStringList headings{"Channel Name", "Y min", "Y max", "Autoscale"};
    for (int column = 0; column < headings.size(); ++column) {
        auto* label = cellAs<QLabel>(editor, 0, column);
        QVERIFY(label);
        QCOMPARE(label->text(), headings[column]);
    }
    QVERIFY(!cell(editor, 0, PlotPropertyEditor::AUTOFIT));

    auto* buttons = editor.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->buttons().size(), 2);
    // The dialog is not shown here, so the buttons must have this size as soon as it is
    // constructed.
    for (QAbstractButton* button : buttons->buttons())
        QCOMPARE(button->size(), QSize(95, 30));

    Row row;
    QVERIFY(!editor.getYScaleRange(0, &row.min, &row.max, &row.autoscale, &row.autofit));
    QVERIFY(row.autoscale && row.autofit); // nothing written
}

void TestPlotPropertyEditor::curveRows()
{
    PlotPropertyEditor editor(nullptr, Qt::WindowFlags());
    editor.addCurveRow(QStringLiteral("vVehicleIC"), false, -3.5, 250.25);
    editor.addCurveRow(QStringLiteral("NotInTheCatalogue"), true, 0, 1);

    QCOMPARE(cellAs<QLabel>(editor, 1, 0)->text(), QStringLiteral("Speed"));
    // A name without a description leaves the label empty; the dialog does not fall back to the
    // channel name itself.
    QCOMPARE(cellAs<QLabel>(editor, 2, 0)->text(), QString());

    QVERIFY(!cellAs<QCheckBox>(editor, 1, 3)->isChecked());
    QVERIFY(cellAs<QDoubleSpinBox>(editor, 1, 1)->isEnabled());
    // Both limits are exact in binary and need at most two decimals, so the rounding of the spin
    // boxes cannot change them.
    QCOMPARE(cellAs<QDoubleSpinBox>(editor, 1, 1)->value(), -3.5);
    QCOMPARE(cellAs<QDoubleSpinBox>(editor, 1, 2)->value(), 250.25);

    // Autoscale given as true locks both limits from the start, without a toggle of the check box.
    QVERIFY(cellAs<QCheckBox>(editor, 2, 3)->isChecked());
    QVERIFY(!cellAs<QDoubleSpinBox>(editor, 2, 1)->isEnabled());
    QVERIFY(!cellAs<QDoubleSpinBox>(editor, 2, 2)->isEnabled());
    QVERIFY(!cell(editor, 1, PlotPropertyEditor::AUTOFIT));

    // The alignment belongs to the layout item and not to the check box, so cell() would not do
    // here.
    QLayoutItem* checkItem = editor.findChild<QGridLayout*>()->itemAtPosition(1, 3);
    QCOMPARE(checkItem->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
}

void TestPlotPropertyEditor::placeholderRowOfAnEmptyPlot()
{
    PlotPropertyEditor editor(nullptr, Qt::WindowFlags());
    editor.addEmptyCurve();
    QCOMPARE(cellAs<QLabel>(editor, 1, 0)->text(), QStringLiteral("<Channel>"));
    auto* check = cellAs<QCheckBox>(editor, 1, 3);
    QVERIFY(!check->isEnabled());
    QVERIFY(!check->isChecked());
    for (int column : {1, 2}) {
        auto* box = cellAs<QDoubleSpinBox>(editor, 1, column);
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->text(), QStringLiteral("<No value>"));
    }

    // The placeholder's box is not wired to the limits.
    check->setChecked(true);
    QVERIFY(!cellAs<QDoubleSpinBox>(editor, 1, 1)->isEnabled());

    // The placeholder answers at index 0 as a curve row does, so the return value alone does not
    // tell them apart; both limits at the lowest double do.
    Row row;
    QVERIFY(editor.getYScaleRange(0, &row.min, &row.max, &row.autoscale, &row.autofit));
    QCOMPARE(row.min, kLowest);
    QCOMPARE(row.max, kLowest);
    QVERIFY(row.autoscale); // the box was checked above; the row reads it as it is
    QVERIFY(!row.autofit);
}

void TestPlotPropertyEditor::autoscaleLocksTheLimits()
{
    PlotPropertyEditor editor(nullptr, Qt::WindowFlags());
    editor.addCurveRow(QStringLiteral("vVehicleIC"), false, 0, 10);
    // The same channel twice: the lock must follow the row and not the name, or row 1 would change
    // along with row 2.
    editor.addCurveRow(QStringLiteral("vVehicleIC"), false, 0, 10);
    auto* check = cellAs<QCheckBox>(editor, 2, 3);

    check->setChecked(true);
    QVERIFY(!cellAs<QDoubleSpinBox>(editor, 2, 1)->isEnabled());
    QVERIFY(!cellAs<QDoubleSpinBox>(editor, 2, 2)->isEnabled());
    QVERIFY2(cellAs<QDoubleSpinBox>(editor, 1, 1)->isEnabled(), "another row's box changed");

    // Unchecking has to give both limits back, so the lock is not one-way.
    check->setChecked(false);
    QVERIFY(cellAs<QDoubleSpinBox>(editor, 2, 1)->isEnabled());
    QVERIFY(cellAs<QDoubleSpinBox>(editor, 2, 2)->isEnabled());
}

void TestPlotPropertyEditor::rowsReadBackByIndex()
{
    PlotPropertyEditor editor(nullptr, Qt::WindowFlags());
    editor.addCurveRow(QStringLiteral("vVehicleIC"), false, 1, 2);
    editor.addCurveRow(QStringLiteral("GPS_Latitude"), true, 3, 4);
    editor.addCurveRow(QStringLiteral("Distance"), false, 5, 6);

    const struct {
        int index;
        bool found;
        double min, max;
        bool autoscale;
    } cases[] = {{0, true, 1, 2, false},
                 {1, true, 3, 4, true},
                 {2, true, 5, 6, false},
                 {3, false, 0, 0, false},
                 {-1, false, 0, 0, false}};
    for (const auto& c : cases) {
        // The start values are wrong on purpose: no row has a limit of -7, and autoscale starts as
        // the opposite of what is expected. For index 1 it starts false and must come back true,
        // so a value the call forgot to write cannot pass.
        Row row{-7, -7, !c.autoscale, true};
        QCOMPARE(editor.getYScaleRange(c.index, &row.min, &row.max, &row.autoscale, &row.autofit), c.found);
        // One past the last row and -1 are both refused, and the caller's minimum keeps its -7.
        if (!c.found) {
            QCOMPARE(row.min, -7.0);
            continue;
        }
        QCOMPARE(row.min, c.min);
        QCOMPARE(row.max, c.max);
        QCOMPARE(row.autoscale, c.autoscale);
        QVERIFY2(!row.autofit, "autofit always reads false");
    }
}

void TestPlotPropertyEditor::editedValuesWithSixDecimals()
{
    PlotPropertyEditor editor(nullptr, Qt::WindowFlags());
    editor.addCurveRow(QStringLiteral("vVehicleIC"), false, 0.1234567, 1e12);
    auto* minBox = cellAs<QDoubleSpinBox>(editor, 1, 1);
    QCOMPARE(minBox->decimals(), 6);
    // The box rounds to its six decimals when the value is set: 0.1234567 becomes 0.123457, and
    // the digits lost do not come back on reading.
    QCOMPARE(minBox->value(), 0.123457);
    QCOMPARE(minBox->minimum(), kLowest);
    QCOMPARE(cellAs<QDoubleSpinBox>(editor, 1, 2)->maximum(), std::numeric_limits<double>::max());

    // This value needs all six decimals, so it survives only if the box rounds no further.
    minBox->setValue(-42.000001);
    // Switching autoscale on after the edit disables the boxes but must not reset them: the typed
    // minimum and the 1e12 are still read back.
    cellAs<QCheckBox>(editor, 1, 3)->setChecked(true);
    Row row;
    QVERIFY(editor.getYScaleRange(0, &row.min, &row.max, &row.autoscale, &row.autofit));
    QCOMPARE(row.min, -42.000001);
    QCOMPARE(row.max, 1e12);
    QVERIFY(row.autoscale);
}

// The moc output is included after this because the Q_OBJECT class is declared in a .cpp file;
// without it the meta-object code would not be linked.
ORVANE_QTEST_MAIN(TestPlotPropertyEditor)
#include "test_plot_property_editor.moc"
