/*
 * Edits several named sets of properties in one grid and hands the edited values back. The
 * constructor fixes the columns, addElement then appends a row per object, and getValues reads a
 * row back from its editors. Column numbers are not stored: each method walks m_columns in its
 * sorted key order, so the same property meets the same column each time. Ok and Cancel only close
 * the dialog, and the caller fetches the values itself.
 */
#include "View/Layouts/PropertyEditor.h"

#include "View/Gadget/SavableWidget.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

PropertyEditor::PropertyEditor(const QMap<QString, QVariant>& properties, QWidget* parent,
                               Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setWindowIcon(QIcon(QStringLiteral(":images/empty.png")));
    build(properties, true);
}

PropertyEditor::PropertyEditor(SavableWidget* widget, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    build(widget ? widget->properties() : QMap<QString, QVariant>(), widget != nullptr);
}

void PropertyEditor::build(const QMap<QString, QVariant>& properties, bool header)
{
    setWindowTitle(tr("Properties editor"));
    auto* box = new QVBoxLayout(this);
    m_grid = new QGridLayout;
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Without the header m_columns stays empty, so rows added later hold just their name label.
    if (header) {
        m_grid->addWidget(new QLabel(tr("Name"), this), 0, 0);
        for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
            m_columns.insert(it.key(), QString::fromLatin1(it.value().typeName()));
            // The name label occupies column 0, so columnCount() is 1 for the first property and
            // grows by one with each label: properties A and B land in columns 1 and 2.
            m_grid->addWidget(new QLabel(it.key(), this), 0, m_grid->columnCount());
        }
    }
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addLayout(m_grid);
    box->addWidget(buttons);
}

void PropertyEditor::addElement(const QString& name, const SavableWidget* widget)
{
    if (!widget)
        return;
    // An empty grid reports one row too, so objects start at row 1.
    const int row = m_grid->rowCount();
    // Rows start at 1, which leaves 0 free as the mark for an unknown name in getValues.
    m_rows.insert(name, row);
    m_grid->addWidget(new QLabel(name, this), row, 0);
    const QMap<QString, QVariant> values = widget->properties();
    int column = 1;
    for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it, ++column) {
        const QVariant value = values.value(it.key());
        // A property that this widget lacks, or holds with another type, leaves its cell empty.
        // The loop still advances the column, so the editors that follow stay under their
        // headings.
        if (QString::fromLatin1(value.typeName()) != it.value())
            continue;
        QWidget* editor = nullptr;
        switch (static_cast<QMetaType::Type>(value.userType())) {
        case QMetaType::Bool: {
            auto* check = new QCheckBox(this);
            check->setChecked(value.toBool());
            editor = check;
            break;
        }
        case QMetaType::Int: {
            auto* spin = new QSpinBox(this);
            // A spin box starts with the range 0 to 99 and would clamp the value. The range here
            // is symmetric, so the lowest int, -2147483648, shows as -2147483647.
            spin->setRange(-std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
            spin->setValue(value.toInt());
            editor = spin;
            break;
        }
        case QMetaType::Double: {
            auto* spin = new QDoubleSpinBox(this);
            // Widened for the same reason: the default range ends at 99.99.
            spin->setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
            spin->setValue(value.toDouble());
            editor = spin;
            break;
        }
        case QMetaType::QString:
            editor = new QLineEdit(value.toString(), this);
            break;
        default:
            break;
        }
        if (editor)
            m_grid->addWidget(editor, row, column);
    }
}

QMap<QString, QVariant> PropertyEditor::getValues(const QString& name) const
{
    QMap<QString, QVariant> values;
    const int row = m_rows.value(name, 0);
    if (row == 0)
        return values;
    int column = 1;
    for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it, ++column) {
        QLayoutItem* item = m_grid->itemAtPosition(row, column);
        QWidget* cell = item ? item->widget() : nullptr;
        QVariant value;
        // The column's type name picks the editor class to expect. An empty cell or another kind
        // of editor makes the cast give null, and the value stays invalid.
        switch (QVariant::nameToType(it.value().toLatin1().constData())) {
        case QVariant::Bool:
            if (auto* check = qobject_cast<QCheckBox*>(cell))
                value = check->isChecked();
            break;
        case QVariant::Int:
            if (auto* spin = qobject_cast<QSpinBox*>(cell))
                value = spin->value();
            break;
        case QVariant::Double:
            if (auto* spin = qobject_cast<QDoubleSpinBox*>(cell))
                value = spin->value();
            break;
        case QVariant::String:
            if (auto* edit = qobject_cast<QLineEdit*>(cell))
                value = edit->text();
            break;
        default:
            break;
        }
        // Inserted even when invalid, so the result has a key for each column.
        values.insert(it.key(), value);
    }
    return values;
}
