/*
 * Fills a small panel of captions and values for one archive slot, 1 for the reference panel and 0
 * for the session panel. The model's archiveStatusChange signal drives updateReport, which ignores
 * the other slot, goes back to placeholders on a close, and on an open reads lap triggers, driver
 * and start time. In the session panel setCurrLap then narrows date and lap to the selected lap,
 * using the triggers and start that updateReport stored. A non-empty m_currLapText is what lets
 * setCurrLap act, so lap selections before a refill or after a reset change nothing.
 */
#include "View/Sessions/MetadataViewer.h"

#include "Model/SessionInfo.h"
#include "Model/WorkspaceDataModel.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace {

const char kCaptionStyle[] = "QLabel{border:0px;color:#717171;}";
const char kValueStyle[] = "QLabel{border:0px;color:#cfcfcf;}";

// Archive texts (driver, file name, car model) are shown as typed, never as
// markup.
QLabel* valueLabel(QWidget* parent, const QFont& font, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft);
    label->setFont(font);
    label->setStyleSheet(QLatin1String(kValueStyle));
    return label;
}

} // namespace

MetadataViewer::MetadataViewer(WorkspaceDataModel* model, bool reference, QWidget* parent)
    : QWidget(parent), m_model(model), m_isReference(reference), m_wksRef(model->getWksRef())
{
    QFont font;
    font.setPixelSize(15);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(QStringLiteral("#242a2e")));
    setPalette(colours);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QLabel{ background:#242a2e; }"));
    setObjectName(tr("Lap Data"));
    resize(200, 100);
    setMinimumHeight(5);

    p_lbl_Driver = valueLabel(this, font, "p_lbl_Driver");
    p_lbl_Time = valueLabel(this, font, "p_lbl_Time");
    p_lbl_FileName = valueLabel(this, font, "p_lbl_FileName");
    p_lbl_LapNum = valueLabel(this, font, "p_lbl_LapNum");
    p_lbl_CarModel = valueLabel(this, font, "p_lbl_CarModel");
    // This label is not in the grid below, so without the hide it would appear at the panel's top
    // left corner. An explicitly hidden child stays hidden when updateReport shows the panel.
    p_lbl_CarModel->hide();

    // The captions keep the texts they get here; a language change refills
    // only the values.
    auto* grid = new QGridLayout;
    // Values and captions pair up by index, and the loop's 4 is the length of both arrays.
    QLabel* const values[] = {p_lbl_Driver, p_lbl_Time, p_lbl_FileName, p_lbl_LapNum};
    const QString captions[] = {tr("DRIVER"), tr("DATE"), tr("FILE"), tr("LAP")};
    for (int row = 0; row < 4; ++row) {
        auto* caption = new QLabel(captions[row], this);
        caption->setFont(font);
        caption->setStyleSheet(QLatin1String(kCaptionStyle));
        grid->addWidget(caption, row, 0, Qt::AlignTop);
        grid->addWidget(values[row], row, 1, Qt::AlignTop);
    }
    setLayout(grid);
    resetReport();
    connect(m_model, &WorkspaceDataModel::archiveStatusChange, this, &MetadataViewer::updateReport);
}

void MetadataViewer::SetRefLapNumber(int lapNumber, int lapTimeMs, int lapStartMs)
{
    // lapStartMs counts from the session start: with a start of 14:30 and 90000 here, the next
    // refill puts 14:31 in the date label.
    m_refLapNumber = lapNumber;
    m_refLapTime = lapTimeMs;
    m_refLapStart = lapStartMs;
}

QString MetadataViewer::toStringMonth(int month) const
{
    return SessionInfo::toStringMonth(month, staticMetaObject.className());
}

QPixmap MetadataViewer::weatherPixmap(int meteo) const
{
    const QString path = SessionInfo::weatherIconPath(meteo, SessionInfo::WeatherIcons::Picker);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

void MetadataViewer::retranslateUi()
{
    // Replays the last known open state, so an open archive is read again and a closed one gets
    // its placeholders in the new language.
    updateReport(m_archiveOpen[slot()], slot());
}

void MetadataViewer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QWidget::changeEvent(event);
}

void MetadataViewer::resetReport()
{
    // The angle brackets show literally because valueLabel sets the labels to plain text.
    p_lbl_Driver->setText(tr("<Driver>"));
    p_lbl_Time->setText(tr("<Date and Time>"));
    p_lbl_CarModel->setText(tr("<Car Model>"));
    p_lbl_FileName->setText(tr("<File Name>"));
    p_lbl_LapNum->setText(tr("<Lap number>"));
    m_currLapText.clear();
}

void MetadataViewer::highlight(DataSetType_t)
{
}

QString MetadataViewer::dateText(const QDateTime& moment) const
{
    if (!moment.isValid()) {
        return SessionInfo::panelTimeText(0, 0, 0, 0, 0, staticMetaObject.className());
    }
    return SessionInfo::panelTimeText(moment.date().day(), moment.date().month(), moment.date().year(),
                                      moment.time().hour(), moment.time().minute(),
                                      staticMetaObject.className());
}

QString MetadataViewer::lapText(int number, qint64 durationMs) const
{
    return tr("Lap ") + QString::number(number) + QStringLiteral(" [") +
           SessionInfo::durationText(durationMs) + QLatin1Char(']');
}

void MetadataViewer::updateReport(bool isOpen, int index)
{
    if (index != slot()) {
        return;
    }
    // Stored ahead of the early returns, since retranslateUi replays it.
    m_archiveOpen[index] = isOpen;
    if (!isOpen) {
        resetReport();
        return;
    }
    // Read before any label changes: on failure the panel keeps what it showed, and m_lapTimes its
    // old list.
    QVector<qint64> triggers;
    if (!SessionInfo::readSlotEventTimes(m_wksRef, index, SessionInfo::kLapTrigger, &triggers)) {
        return;
    }
    m_lapTimes = triggers;

    const QString carText = tr("Car: ") + SessionInfo::carModelDisplayName(m_model->getCarModel(index));
    const QString fileText = QFileInfo(m_model->getArchiveName(index)).baseName();
    p_lbl_Driver->setText(m_model->getDriver(index));

    // Wall-clock arithmetic on the recorded start: no time zone shifts it.
    const SessionInfo::SessionTime start = SessionInfo::parseSessionTime(m_model->getTime(index));
    // An impossible date makes this value invalid, and adding milliseconds leaves it so; dateText
    // then passes zeros for the parts.
    m_sessionStart =
        QDateTime(QDate(start.year, start.month, start.day), QTime(start.hour, start.minute, 0, 0), Qt::UTC);
    p_lbl_Time->setText(m_isReference
                            ? dateText(m_sessionStart.addMSecs(m_refLapStart))
                            : SessionInfo::panelTimeText(start.day, start.month, start.year, start.hour,
                                                         start.minute, staticMetaObject.className()));
    p_lbl_CarModel->setText(carText);
    p_lbl_FileName->setText(fileText);

    if (m_isReference) {
        p_lbl_LapNum->setText(lapText(m_refLapNumber, m_refLapTime));
    } else if (m_lapNumberSource) {
        // Set before the call, as setCurrLap returns while it is empty. If the number is refused
        // there, the date stays at the session start.
        m_currLapText = QStringLiteral("%1").arg(m_lapNumberSource());
        setCurrLap(QString(), QString(), QString(), m_currLapText, 0, 0, 0, QString());
    }
    show();
}

void MetadataViewer::setCurrLap(QString, QString, QString, QString eventDataEnd, uint32_t, uint32_t,
                                int archiveIndex, QString)
{
    if (m_currLapText.isEmpty() || archiveIndex != 0 || m_isReference || eventDataEnd.isEmpty()) {
        return;
    }
    // Lap n runs from trigger n - 1 to trigger n. With triggers 0, 90000 and 185000, n may be 1 or
    // 2, and lap 2 starts 90000 ms into the session and lasts 95000 ms. Text that is not a number
    // becomes 0 and is refused.
    const int n = eventDataEnd.toInt();
    if (n < 1 || n > m_lapTimes.size() - 1) {
        return;
    }
    p_lbl_Time->setText(dateText(m_sessionStart.addMSecs(m_lapTimes.at(n - 1))));
    p_lbl_LapNum->setText(lapText(n, m_lapTimes.at(n) - m_lapTimes.at(n - 1)));
}
