// The property editor: one column per property in name order, an editor per
// cell for bool, int, double and string values, and the edited values back
// per row.
#include "AppTestSupport.h"
#include "View/Gadget/SavableWidget.h"
#include "View/Layouts/PropertyEditor.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <limits>

namespace {

// An object whose saved properties are the dynamic properties it is given.
class Properties : public QObject, public SavableWidget {
public:
    // Sets each value as a dynamic property and lists its name in the inherited m_propertyNames. A
    // dynamic property keeps the type of its QVariant, so a test can offer a string under a name
    // that is an int elsewhere.
    explicit Properties(const QMap<QString, QVariant>& values)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // The return value is of no use here: setProperty gives false for a dynamic property
            // even when it has been set. The temporary byte array lives until the end of the
            // statement, so the pointer into it stays valid for the call.
            setProperty(it.key().toLatin1().constData(), it.value());
            m_propertyNames << it.key();
        }
    }
};

// The other helpers use the result unchecked, so the grid has to exist even in an editor built
// from a null widget.
QGridLayout* gridOf(const PropertyEditor& editor)
{
    return editor.findChild<QGridLayout*>();
}

// Row 0 holds the headers and column 0 the element names, so the first element added is in row 1
// and the first property in column 1.
QWidget* cell(const PropertyEditor& editor, int row, int column)
{
    QLayoutItem* item = gridOf(editor)->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
}

// A position in the list is a grid column, so tests find a property's column with indexOf. A
// column without a label adds an empty string to keep the later positions right.
QStringList headers(const PropertyEditor& editor)
{
    QStringList texts;
    for (int column = 0; column < gridOf(editor)->columnCount(); ++column) {
        auto* label = qobject_cast<QLabel*>(cell(editor, 0, column));
        texts << (label ? label->text() : QString());
    }
    return texts;
}

// Four types that get an editor (bool, int, double, string) and five that do not. The order
// written here has no effect, since QMap sorts by key.
QMap<QString, QVariant> allTypes()
{
    return {{"flag", true},
            {"count", 42},
            {"gain", 2.5},
            {"title", QStringLiteral("Speed")},
            {"mask", QVariant::fromValue(7u)},
            {"big", QVariant::fromValue(Q_INT64_C(1) << 40)},
            {"letter", QVariant::fromValue('c')},
            {"list", QVariantList{1, 2}},
            {"map", QVariantMap{{"a", 1}}}};
}

} // namespace

// The tests build an editor whose columns come from a property map or a widget, add rows with
// addElement, and compare the cells with what getValues returns for the row's name. Whether a cell
// has an editor depends on the type of the column and on that of the row's own value.
class TestPropertyEditor : public QObject {
    Q_OBJECT

private slots:
    void columnsInNameOrder();
    void editorsByValueType_data();
    void editorsByValueType();
    void editedValuesComeBack();
    void differingTypeLeavesCellEmpty();
    void laterRowOfSameNameWins();
    void unknownRowAndNullWidget();
};

void TestPropertyEditor::columnsInNameOrder()
{
    Properties source(allTypes());
    PropertyEditor editor(&source, nullptr, Qt::WindowFlags());
    QCOMPARE(editor.windowTitle(), QStringLiteral("Properties editor"));
    // The name column and all nine properties in key order: a type without an editor still gets
    // its column.
    QCOMPARE(headers(editor),
             QStringList({"Name", "big", "count", "flag", "gain", "letter", "list", "map", "mask", "title"}));
}

void TestPropertyEditor::editorsByValueType_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("editorClass"); // empty: no editor
    QTest::addColumn<QVariant>("value");      // what getValues gives back

    QTest::newRow("bool") << "flag"
                          << "QCheckBox" << QVariant(true);
    QTest::newRow("int") << "count"
                         << "QSpinBox" << QVariant(42);
    QTest::newRow("double") << "gain"
                            << "QDoubleSpinBox" << QVariant(2.5);
    QTest::newRow("string") << "title"
                            << "QLineEdit" << QVariant(QStringLiteral("Speed"));
    // From here on no widget is expected, and getValues must give an invalid variant.
    QTest::newRow("unsigned int") << "mask" << QString() << QVariant();
    QTest::newRow("long long") << "big" << QString() << QVariant();
    QTest::newRow("char") << "letter" << QString() << QVariant();
    QTest::newRow("list") << "list" << QString() << QVariant();
    QTest::newRow("map") << "map" << QString() << QVariant();
}

void TestPropertyEditor::editorsByValueType()
{
    QFETCH(QString, property);
    QFETCH(QString, editorClass);
    QFETCH(QVariant, value);

    Properties source(allTypes());
    // The columns come from a map here, through the other constructor; the source only supplies
    // the values of the row.
    PropertyEditor editor(allTypes(), nullptr, Qt::WindowFlags());
    editor.addElement(QStringLiteral("one"), &source);
    const int column = headers(editor).indexOf(property);
    // -1 would be a missing column and 0 is the name column, so a property has to be above 0.
    QVERIFY(column > 0);
    QCOMPARE(qobject_cast<QLabel*>(cell(editor, 1, 0))->text(), QStringLiteral("one"));
    QWidget* widget = cell(editor, 1, column);
    // The class name must match exactly, so a subclass of the spin box would fail. A cell without
    // a widget compares as an empty string.
    QCOMPARE(widget ? QString::fromLatin1(widget->metaObject()->className()) : QString(), editorClass);

    const QMap<QString, QVariant> values = editor.getValues(QStringLiteral("one"));
    // Every column has its key in the result, also those whose cell has no editor.
    QCOMPARE(values.keys(), allTypes().keys());
    QCOMPARE(values.value(property), value);
    QCOMPARE(values.value(property).isValid(), value.isValid());
}

void TestPropertyEditor::editedValuesComeBack()
{
    Properties source(allTypes());
    PropertyEditor editor(&source, nullptr, Qt::WindowFlags());
    editor.addElement(QStringLiteral("one"), &source);
    const QStringList names = headers(editor);
    auto* flag = qobject_cast<QCheckBox*>(cell(editor, 1, names.indexOf("flag")));
    auto* count = qobject_cast<QSpinBox*>(cell(editor, 1, names.indexOf("count")));
    auto* gain = qobject_cast<QDoubleSpinBox*>(cell(editor, 1, names.indexOf("gain")));
    auto* title = qobject_cast<QLineEdit*>(cell(editor, 1, names.indexOf("title")));
    QVERIFY(flag && count && gain && title);

    // The int range leaves out the lowest int; the double range spans every
    // finite double.
    QCOMPARE(count->minimum(), -std::numeric_limits<int>::max());
    QCOMPARE(count->maximum(), std::numeric_limits<int>::max());
    QCOMPARE(gain->minimum(), -std::numeric_limits<double>::max());
    QCOMPARE(gain->maximum(), std::numeric_limits<double>::max());

    flag->setChecked(false);
    // The lowest value the range allows; one less would be clamped by the box.
    count->setValue(-2147483647);
    gain->setValue(-1e300);
    title->setText(QStringLiteral("Rpm"));
    const QMap<QString, QVariant> values = editor.getValues(QStringLiteral("one"));
    QCOMPARE(values.value("flag"), QVariant(false));
    QCOMPARE(values.value("count"), QVariant(-2147483647));
    QCOMPARE(values.value("gain"), QVariant(-1e300));
    QCOMPARE(values.value("title"), QVariant(QStringLiteral("Rpm")));
}

void TestPropertyEditor::differingTypeLeavesCellEmpty()
{
    // The map fixes the column types: count is an int and title a string. One row then offers
    // count as a string and the other lacks it, and both must end with an empty cell.
    PropertyEditor editor(QMap<QString, QVariant>{{"count", 1}, {"title", QStringLiteral("a")}}, nullptr,
                          Qt::WindowFlags());
    Properties other({{"count", QStringLiteral("seven")}, {"title", QStringLiteral("b")}});
    Properties missing({{"title", QStringLiteral("c")}});
    editor.addElement(QStringLiteral("other"), &other);
    editor.addElement(QStringLiteral("missing"), &missing);

    for (const char* name : {"other", "missing"}) {
        // Rows follow the order of the addElement calls, and count sorts before title, so it is in
        // column 1.
        const int row = name == QLatin1String("other") ? 1 : 2;
        QVERIFY2(!cell(editor, row, 1), name);
        const QMap<QString, QVariant> values = editor.getValues(QLatin1String(name));
        // The key is checked as well, since value() also returns an invalid variant for a key that
        // is absent.
        QVERIFY2(values.contains("count") && !values.value("count").isValid(), name);
        QVERIFY2(values.value("title").type() == QVariant::String, name);
    }
}

void TestPropertyEditor::laterRowOfSameNameWins()
{
    PropertyEditor editor(QMap<QString, QVariant>{{"count", 0}}, nullptr, Qt::WindowFlags());
    Properties first({{"count", 1}});
    Properties second({{"count", 2}});
    editor.addElement(QStringLiteral("gadget"), &first);
    editor.addElement(QStringLiteral("gadget"), &second);
    // The header and both elements: the earlier row stays in the grid, and only the lookup by name
    // goes to the later one.
    QCOMPARE(gridOf(editor)->rowCount(), 3);
    QCOMPARE(editor.getValues(QStringLiteral("gadget")).value("count"), QVariant(2));
}

void TestPropertyEditor::unknownRowAndNullWidget()
{
    PropertyEditor editor(QMap<QString, QVariant>{{"count", 0}}, nullptr, Qt::WindowFlags());
    // An unknown name gives a map without keys, unlike a known row, which has a key for each
    // column even where the value is invalid.
    QVERIFY(editor.getValues(QStringLiteral("nobody")).isEmpty());
    // A null widget is accepted, but nothing can be read back under its name.
    editor.addElement(QStringLiteral("null"), nullptr);
    QVERIFY(editor.getValues(QStringLiteral("null")).isEmpty());

    // The cast picks the constructor that takes a widget. Without a widget there are no columns,
    // not even the one for the names.
    PropertyEditor empty(static_cast<SavableWidget*>(nullptr), nullptr, Qt::WindowFlags());
    QVERIFY(!cell(empty, 0, 0));
    Properties source({{"count", 3}});
    // The row's count has no column to go to, so the result stays empty although the source has a
    // value.
    empty.addElement(QStringLiteral("one"), &source);
    QCOMPARE(empty.getValues(QStringLiteral("one")), (QMap<QString, QVariant>()));
}

ORVANE_QTEST_MAIN(TestPropertyEditor)
#include "test_property_editor.moc"
