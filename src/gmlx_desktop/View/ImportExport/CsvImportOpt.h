// The "CSV Import Options" dialog: how one CSV file is read before it is
// imported (heading line, separator, time-stamp column or sample rate, time
// scale, element type), with the first lines of the file as a preview and its
// columns, named from the first line, offered as time-stamp columns. A first
// line too long for any heading refuses the file (CsvPreview.h).
#ifndef GMLX_CSV_IMPORT_OPT_H
#define GMLX_CSV_IMPORT_OPT_H

#include "fwkDefs.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

class CsvImportOpt : public QDialog {
    Q_OBJECT

public:
    CsvImportOpt(const QString& fileName, QWidget* parent);

    bool hasHeading() const;
    QString getSeparator() const;
    double getRate() const;
    double getTimeScale() const;
    fwkTYPE getFieldsType() const;
    // -1 for "Not present", else the 0-based column.
    int getTimestampColumn() const;

public slots:
    void fillTimestampCombo();
    void updateRateSpinBox(QString activated);

private:
    QString headingLine;
    // The first line is too long for a heading: no column is offered and OK
    // is disabled.
    bool m_refused = false;
    QCheckBox* m_heading;
    QLineEdit* m_separator;
    QComboBox* m_dataType;
    QComboBox* m_timestampColumn;
    QDoubleSpinBox* m_rate;
    QDoubleSpinBox* m_timeScale;
};

#endif
