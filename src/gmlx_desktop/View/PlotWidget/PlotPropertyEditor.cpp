/*
 * Shows y limits and autoscale for the curves of a plot and gives the edited values back by
 * position. The grid itself holds the state: row 0 has the headings and each added row goes below
 * the last, so index n is read from row n + 1. A caller adds its curves, runs the dialog and calls
 * getYScaleRange once it was accepted; the editor changes no curve itself. A toggled autoscale box
 * reaches autoscaleToggled through a signal mapper that supplies the row.
 */
#include "View/PlotWidget/PlotPropertyEditor.h"

#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceFilterModel.h"
#include "View/PlotWidget/QwtPlotCurveExt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalMapper>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr Qt::Alignment kCentred = Qt::AlignHCenter | Qt::AlignVCenter;

// A y limit editor over every finite double, six decimals.
QDoubleSpinBox* limitBox(QWidget* parent, double value, bool enabled)
{
    auto* box = new QDoubleSpinBox(parent);
    // The decimals and the range come before the value, since a new spin box has two decimals and
    // a range of 0 to 99.99: 1234.5678 set first would become 99.99.
    box->setDecimals(6);
    box->setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    box->setValue(value);
    box->setEnabled(enabled);
    return box;
}

template <typename T> T* widgetAt(const QGridLayout* grid, int row, int column)
{
    // An empty cell and a widget of another type both give null, so callers need a single test.
    QLayoutItem* item = grid->itemAtPosition(row, column);
    return item != nullptr ? qobject_cast<T*>(item->widget()) : nullptr;
}

} // namespace

PlotPropertyEditor::PlotPropertyEditor(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setStyleSheet(QStringLiteral("QDialog{background-color:#24292d;}"
                                 "QDoubleSpinBox{background:#34383c;color:#ffffff;border-width: 0px;"
                                 "border-style: solid;}"
                                 "QDoubleSpinBox:hover{border-width: 0px;border-style: solid;}"
                                 "QDoubleSpinBox:disabled{color: grey;}"));
    setWindowTitle(tr("Properties"));

    auto* layout = new QVBoxLayout(this);
    m_grid = new QGridLayout();
    m_grid->setAlignment(kCentred);

    const char* const headings[] = {"Channel Name", "Y min", "Y max", "Autoscale"};
    const int columns[] = {CH_NAME, SCALE_Y_MIN, SCALE_Y_MAX, AUTOSCALE};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromLatin1(headings[i]), this);
        label->setStyleSheet(QStringLiteral("QLabel{font-weight: bold;}"));
        m_grid->addWidget(label, 0, columns[i]);
    }

    // The toggled signal carries only the check state; the mapper replaces it with the row number.
    m_autoscaleMapper = new QSignalMapper(this);
    connect(m_autoscaleMapper, &QSignalMapper::mappedInt, this, &PlotPropertyEditor::autoscaleToggled);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QAbstractButton* button : buttons->buttons()) {
        button->setStyleSheet(
            QStringLiteral("QPushButton{background:#34383c;border:0px;color:#ffffff;font-size:14px;}"));
        button->setFixedSize(95, 30);
    }

    layout->addLayout(m_grid);
    layout->addWidget(buttons);
}

void PlotPropertyEditor::addCurve(const QwtPlotCurveExt* curve)
{
    if (curve == nullptr || curve->getChannel() == nullptr) {
        return;
    }
    addCurveRow(curve->getChannel()->getName(), curve->isYAutoscale(), curve->minYValue(),
                curve->maxYValue());
}

void PlotPropertyEditor::addCurveRow(const QString& channelName, bool autoscale, double yMin, double yMax)
{
    // An empty grid reports one row and the headings fill row 0, so the first curve gets row 1 and
    // the second row 2.
    const int row = m_grid->rowCount();
    m_grid->addWidget(new QLabel(WorkspaceFilterModel::getChannelsDesc().value(channelName), this), row,
                      CH_NAME);

    auto* check = new QCheckBox(this);
    // Set before the connection is made, so the initial state sends no toggle while the limit
    // boxes do not exist yet.
    check->setChecked(autoscale);
    m_autoscaleMapper->setMapping(check, row);
    connect(check, &QCheckBox::toggled, m_autoscaleMapper, qOverload<>(&QSignalMapper::map));
    m_grid->addWidget(check, row, AUTOSCALE, kCentred);

    m_grid->addWidget(limitBox(this, yMin, !autoscale), row, SCALE_Y_MIN);
    m_grid->addWidget(limitBox(this, yMax, !autoscale), row, SCALE_Y_MAX);
}

void PlotPropertyEditor::addEmptyCurve()
{
    const int row = m_grid->rowCount();
    m_grid->addWidget(new QLabel(QStringLiteral("<Channel>"), this), row, CH_NAME);

    auto* check = new QCheckBox(this);
    check->setEnabled(false);
    m_grid->addWidget(check, row, AUTOSCALE, kCentred);

    for (int column : {SCALE_Y_MIN, SCALE_Y_MAX}) {
        // A spin box shows its special text only at its minimum, so the value is the lowest
        // double, the lower end of limitBox's range.
        QDoubleSpinBox* box = limitBox(this, -std::numeric_limits<double>::max(), false);
        box->setSpecialValueText(QStringLiteral("<No value>"));
        m_grid->addWidget(box, row, column);
    }
}

void PlotPropertyEditor::autoscaleToggled(int row)
{
    const auto* check = widgetAt<QCheckBox>(m_grid, row, AUTOSCALE);
    if (check == nullptr) {
        return;
    }
    for (int column : {SCALE_Y_MIN, SCALE_Y_MAX}) {
        if (auto* box = widgetAt<QDoubleSpinBox>(m_grid, row, column)) {
            // Autoscale on greys out both limits; their numbers stay and can be edited again when
            // it is turned off.
            box->setEnabled(!check->isChecked());
        }
    }
}

bool PlotPropertyEditor::getYScaleRange(int index, double* min, double* max, bool* autoscale,
                                        bool* autofit) const
{
    // The heading row is not counted: with two curves rowCount() is 3, so indexes 0 and 1 pass and
    // 2 is refused.
    if (index < 0 || index >= m_grid->rowCount() - 1) {
        return false;
    }
    const int row = index + 1;
    const auto* minBox = widgetAt<QDoubleSpinBox>(m_grid, row, SCALE_Y_MIN);
    const auto* maxBox = widgetAt<QDoubleSpinBox>(m_grid, row, SCALE_Y_MAX);
    const auto* check = widgetAt<QCheckBox>(m_grid, row, AUTOSCALE);
    // Tested before anything is written, so a false result leaves the caller's variables as they
    // were.
    if (minBox == nullptr || maxBox == nullptr || check == nullptr) {
        return false;
    }
    if (min != nullptr) {
        *min = minBox->value();
    }
    if (max != nullptr) {
        *max = maxBox->value();
    }
    if (autoscale != nullptr) {
        *autoscale = check->isChecked();
    }
    if (autofit != nullptr) {
        *autofit = false;
    }
    return true;
}
