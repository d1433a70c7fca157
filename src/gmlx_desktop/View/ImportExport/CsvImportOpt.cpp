/*
 * A dialog that asks how a CSV file is to be read. The constructor builds the widgets, reads the
 * start of the file for the preview and keeps its first line; setting the default separator then
 * fills the list of timestamp columns from that line. Each later change of separator or heading
 * box rebuilds the list, and the column picked there decides whether the sample rate or the time
 * scale can be edited. The getters read the widgets directly, so the dialog must still exist when
 * they are called.
 */
#include "View/ImportExport/CsvImportOpt.h"
#include "View/ImportExport/CsvPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <limits>

namespace {

// The element types offered, in list order.
const struct {
    const char* text;
    fwkTYPE type;
} kTypes[] = {
    {"INT8", fwkTYPE_INT8},       {"UINT8", fwkTYPE_UINT8},   {"INT16", fwkTYPE_INT16},
    {"UINT16", fwkTYPE_UINT16},   {"INT32", fwkTYPE_INT32},   {"UINT32", fwkTYPE_UINT32},
    {"INT64", fwkTYPE_INT64},     {"UINT64", fwkTYPE_UINT64}, {"FLOAT32", fwkTYPE_FLOAT32},
    {"FLOAT64", fwkTYPE_FLOAT64},
};

QDoubleSpinBox* spinBox(double value, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    // The range has to be set before the value: a QDoubleSpinBox starts with a maximum of 99.99,
    // to which the 100 and 1000 passed by the constructor would be clamped.
    box->setRange(0, std::numeric_limits<double>::max());
    box->setValue(value);
    return box;
}

} // namespace

CsvImportOpt::CsvImportOpt(const QString& fileName, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("CSV Import Options"));

    m_heading = new QCheckBox(this);
    m_heading->setChecked(true);
    m_separator = new QLineEdit(this);
    m_rate = spinBox(100, this);
    m_timeScale = spinBox(1000, this);
    m_dataType = new QComboBox(this);
    for (const auto& t : kTypes) {
        // The type travels as item data, which getFieldsType casts back, so the label is only for
        // display.
        m_dataType->addItem(QString::fromLatin1(t.text), static_cast<int>(t.type));
    }
    // Found by label rather than by position, so reordering kTypes leaves the default as it is.
    m_dataType->setCurrentIndex(
        m_dataType->findText(QStringLiteral("FLOAT64"), Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_timestampColumn = new QComboBox(this);
    // The signal activated comes from a user's choice only, not from changes made by code; the
    // constructor therefore calls the slot itself at its end.
    connect(m_timestampColumn, SIGNAL(activated(QString)), this, SLOT(updateRateSpinBox(QString)));

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, SIGNAL(accepted()), this, SLOT(accept()));
    connect(buttons, SIGNAL(rejected()), this, SLOT(reject()));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("CSV has heading"), this), 0, 0);
    grid->addWidget(m_heading, 0, 1);
    grid->addWidget(new QLabel(tr("Separator"), this), 1, 0);
    grid->addWidget(m_separator, 1, 1);
    grid->addWidget(new QLabel(tr("Timestamp column"), this), 2, 0);
    grid->addWidget(m_timestampColumn, 2, 1);
    grid->addWidget(new QLabel(tr("Sample rate"), this), 3, 0);
    grid->addWidget(m_rate, 3, 1);
    grid->addWidget(new QLabel(tr("Time scale"), this), 4, 0);
    grid->addWidget(m_timeScale, 4, 1);
    grid->addWidget(new QLabel(tr("Data Type"), this), 5, 0);
    grid->addWidget(m_dataType, 5, 1);

    // The first line and at most five more.
    QString preview;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        const CsvPreview read = readCsvPreview(&file, 6);
        file.close();
        m_refused = read.refused;
        headingLine = read.heading;
        // The shift by 20 turns bytes into whole MiB, for example 1048576 into 1.
        preview = m_refused ? tr("This file is not offered for import: its first line is longer than %1 MiB, "
                                 "more than any CSV heading.")
                                  .arg(kCsvPreviewBytes >> 20)
                            : read.text;
    } else {
        qDebug() << "CsvImportOpt::CsvImportOpt - Unable to open file";
    }
    // A refused file can still be looked at, but the dialog can then only be cancelled.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_refused);
    auto* previewBox = new QTextEdit(this);
    previewBox->setReadOnly(true);
    previewBox->setLineWrapMode(QTextEdit::NoWrap);
    previewBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    previewBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    previewBox->setPlainText(preview);
    grid->addWidget(new QLabel(tr("CSV file preview:"), this), 6, 0, 1, 2);
    grid->addWidget(previewBox, 7, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    // Holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    connect(m_heading, SIGNAL(clicked()), this, SLOT(fillTimestampCombo()));
    connect(m_separator, SIGNAL(textChanged(QString)), this, SLOT(fillTimestampCombo()));
    connect(m_separator, SIGNAL(textEdited(QString)), this, SLOT(fillTimestampCombo()));
    // This step fills the column list through textChanged, so it must follow both the connections
    // and the reading of headingLine. Where the locale writes one and a half as 1,5 the comma is
    // taken by the numbers, and the semicolon is the default.
    m_separator->setText(QLocale().decimalPoint() == QLatin1Char(',') ? QStringLiteral(";")
                                                                      : QStringLiteral(","));
    // The list now stands on its first entry, "Not present", so the dialog opens with the rate
    // enabled and the time scale disabled.
    updateRateSpinBox(m_timestampColumn->currentText());
}

bool CsvImportOpt::hasHeading() const
{
    return m_heading->isChecked();
}

QString CsvImportOpt::getSeparator() const
{
    return m_separator->text();
}

double CsvImportOpt::getRate() const
{
    return m_rate->value();
}

double CsvImportOpt::getTimeScale() const
{
    return m_timeScale->value();
}

fwkTYPE CsvImportOpt::getFieldsType() const
{
    return static_cast<fwkTYPE>(m_dataType->currentData().toInt());
}

// The zero-based position of the column in the first line, or -1 when the file has no timestamps.
int CsvImportOpt::getTimestampColumn() const
{
    return m_timestampColumn->currentData().toInt();
}

// Builds the list from nothing each time, so a keystroke in the separator field, which arrives
// through both textChanged and textEdited, gives the same list as a single call.
void CsvImportOpt::fillTimestampCombo()
{
    m_timestampColumn->clear();
    m_timestampColumn->addItem(tr("Not present"), -1);
    const QString separator = m_separator->text();
    // Splitting at an empty separator would cut between the characters, so "Not present" stays the
    // only entry.
    if (separator.isEmpty() || m_refused) {
        return;
    }
    // Empty parts are kept so that positions match the file: "a;;b" gives three columns and b
    // keeps index 2.
    const QStringList columns = headingLine.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (int i = 0; i < columns.size(); ++i) {
        // Without a heading the first line is data, so the entries are numbered instead, from
        // "Column 0".
        m_timestampColumn->addItem(m_heading->isChecked() ? columns.at(i) : tr("Column %1").arg(i), i);
    }
}

// Leaves exactly one of the two boxes enabled: the rate when there is no timestamp column, the
// time scale when there is one.
void CsvImportOpt::updateRateSpinBox(QString activated)
{
    const bool none = activated == tr("Not present");
    m_rate->setEnabled(none);
    m_timeScale->setEnabled(!none);
}
