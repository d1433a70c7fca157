/*
 * Runs the reading cycle shared by the dashboard instruments: updateTime() queries the channel
 * holders, collects one sample per channel in channel order, gives them to the subclass through
 * takeSamples() and requests a redraw. A change of the session in slot 0 lowers m_dataShown and
 * the channels' data report raises it in updateData(); instruments that wait for data ignore times
 * in between. Resizes go to the AspectSizer, which resizes the parent window to keep the
 * proportions. The free functions at the top are drawing and conversion helpers.
 */
#include "View/Widget/DashboardGadget.h"

#include "Model/WorkspaceChannel.h"
#include "View/Gadget/DisplayChannelInfo.h"
#include "fwkArchiveQueryManagerImpl.h"

#include <QDebug>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

#include <climits>
#include <cmath>

namespace Instruments {

int toInt(double value)
{
    // Must come first: NaN fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

QFont displayFont(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    // Pixels and not points, so the text keeps its proportion to the picture on screens of
    // different density.
    font.setPixelSize(pixelSize);
    return font;
}

QString channelPath(double rateHz, const char* name)
{
    // A rate of 5 is written "5.000000", so channelPath(5, "nEngine") ends in
    // "5.000000Hz::nEngine".
    return QStringLiteral("/::SECTION_DATA::Orvane::%1Hz::%2")
        .arg(QString::number(rateHz, 'f', 6), QLatin1String(name));
}

void drawScaled(QPainter* painter, const QPixmap& canvas, const QSize& size)
{
    if (canvas.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The result may be smaller than `size` in one direction: a 200x100 canvas in 100x100 is drawn
    // 100x50 at the top left.
    painter->drawPixmap(0, 0, canvas.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void rotateAbout(QPainter* painter, QPointF origin, QPointF pivot, double degrees)
{
    painter->translate(origin);
    // Moving to the pivot, turning and moving back leaves the pivot in place: with pivot (10, 0)
    // and 90 degrees, the point (20, 0) lands on (10, 10). For NaN only the turn is left out; the
    // shift to `origin` remains.
    painter->translate(pivot);
    painter->rotate(std::isnan(degrees) ? 0.0 : degrees);
    painter->translate(-pivot);
}

QPen arcPen(double end, const QColor& middle)
{
    const QColor gold(QStringLiteral("#c1a614"));
    const QColor red(QStringLiteral("#b10604"));
    // The gradient lies in the painter's coordinates, so an arc should span x 0 to `end` to show
    // all its colours. With `end` 200 the red lies at 20 and 180, `middle` at 100.
    QLinearGradient gradient(0, 0, end, 0);
    gradient.setColorAt(0, gold);
    gradient.setColorAt(0.1, red);
    gradient.setColorAt(0.5, middle);
    gradient.setColorAt(0.9, red);
    gradient.setColorAt(1, gold);
    QPen pen(QBrush(gradient), 20, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setMiterLimit(0);
    return pen;
}

bool missing(double sample)
{
    // NaN equals nothing, not even itself, so it needs its own test.
    return std::isnan(sample) || sample == NO_SAMPLE_VALUE;
}

int levelRow(double sample, double fraction, double emptyRow, double span)
{
    // INT_MIN tells drawLevelFrom() to draw nothing. A NaN fraction is caught here because
    // qBound() cannot limit it.
    if (missing(sample) || std::isnan(fraction))
        return INT_MIN;
    // With `emptyRow` 100 and `span` 80, a fraction of 0.25 gives row 80, and 1.5 is held to 1 and
    // gives row 20.
    return toInt(emptyRow - qBound(0.0, fraction, 1.0) * span);
}

void drawLevelFrom(QPainter* painter, const QPixmap& level, int row)
{
    // The rows `row` .. `row` + height - 1 that lie inside the picture. Qt
    // reads a source height of 0 or less as "to the end", so an empty span
    // must not reach it.
    const qint64 top = qMax<qint64>(row, 0);
    // Added in 64 bits, as a row near INT_MAX would overflow. For a height of 100, row 30 draws 30
    // to 99, row -20 draws 0 to 79, and row 100 draws nothing.
    const qint64 bottom = qMin<qint64>(qint64(row) + level.height(), level.height());
    if (top < bottom)
        painter->drawPixmap(QPoint(0, int(top)), level, QRect(0, int(top), level.width(), int(bottom - top)));
}

} // namespace Instruments

AspectSizer::AspectSizer(QSize minimum, QSize maximum, double factor, bool singlePrecision, QSize start,
                         First first, QSize design)
    : m_minimum(minimum), m_maximum(maximum), m_factor(factor), m_single(singlePrecision), m_size(start),
      m_first(first), m_design(design)
{
}

int AspectSizer::heightForWidth(int width) const
{
    // The precision can decide a pixel: width 100 with factor 0.29 gives 29 in float but 28 in
    // double.
    if (m_single)
        return static_cast<int>(static_cast<float>(width) * static_cast<float>(m_factor));
    return static_cast<int>(width * m_factor);
}

bool AspectSizer::resized(QWidget* gadget, const QSize& newSize)
{
    QWidget* parent = gadget->parentWidget();
    if (parent == nullptr)
        return false;
    // What the parent needs beyond the gadget: a 220x250 parent around a 200x200 gadget gives
    // 20x50, added to each size set on the parent.
    const QSize frame = parent->size() - gadget->size();
    if (m_firstResize) {
        // Cleared before the parent is resized, because that can bring another resize event here,
        // which must not repeat the first-time steps.
        m_firstResize = false;
        parent->setMinimumSize(m_minimum + frame);
        parent->setMaximumSize(m_maximum + frame);
        switch (m_first) {
        case First::KeepSize:
            parent->resize(gadget->size() + frame);
            m_size = gadget->size();
            break;
        case First::DesignSize:
            m_size = m_design;
            break;
        case First::FromWidth:
            m_size = QSize(newSize.width(), heightForWidth(newSize.width()));
            break;
        }
    } else {
        // Only the new width counts; a height dragged by the user is replaced.
        m_size = QSize(newSize.width(), heightForWidth(newSize.width()));
    }
    // This may cause one more resize event, but the same width gives the same height, so the size
    // settles.
    parent->resize(m_size + frame);
    return true;
}

DashboardGadget::DashboardGadget(const QString& name, QWidget* parent, const Setup& setup)
    : Gadget(name, false, parent), m_setup(setup),
      m_sizer(setup.minimum, setup.maximum, setup.heightFactor, setup.singlePrecision, setup.start,
              setup.first, setup.design)
{
    setMinimumSize(setup.minimum);
    setMaximumSize(setup.maximum);
}

DashboardGadget::~DashboardGadget() = default;

QStringList DashboardGadget::getDefaultChannelPaths() const
{
    return m_setup.defaultChannels;
}

int DashboardGadget::heightForWidth(int width) const
{
    return m_setup.answersHeightForWidth ? m_sizer.heightForWidth(width) : Gadget::heightForWidth(width);
}

void DashboardGadget::addChannelsToPlot(const QList<WorkspaceChannel*>& channels)
{
    // Checked before the old channels are dropped, so a refused list leaves the gadget as it was.
    if (channels.size() != channelCount()) {
        QMessageBox::critical(this, channelCountTitle(), channelCountText().arg(channelCount()));
        return;
    }
    // Holders of earlier channels stay children of the gadget until it goes.
    m_channels.clear();
    m_channelPaths.clear();
    for (WorkspaceChannel* channel : channels) {
        if (channel == nullptr)
            continue;
        auto* holder = new DisplayChannelInfo(channel, false, m_archiveIndex, this);
        connect(holder, SIGNAL(dataChanged()), this, SLOT(updateData()));
        // The map is keyed by the holder's path and the list below holds the channel's;
        // updateTime() looks one up by the other, so the two must be equal.
        m_channels.insert(holder->getPath(), holder);
        m_channelPaths.append(channel->getPath());
    }
    updateData();
}

void DashboardGadget::updateData()
{
    // A waiting instrument rewinds to 0 on each data report. Another one keeps a time above 0, say
    // 5000, and reads it again.
    if (m_sessionOpen && (m_setup.waitsForData || m_currentTime <= 0.0)) {
        m_currentTime = 0.0;
        m_dataShown = true;
    }
    // Forced, because the time is often unchanged and would otherwise be skipped.
    updateTime(m_currentTime, true);
    if (m_setup.updateDataLine != nullptr)
        qDebug() << m_setup.updateDataLine;
}

void DashboardGadget::updateTime(double time, bool forceRefresh)
{
    if (time < 0.0)
        return;
    if (m_setup.waitsForData && !m_dataShown)
        return;
    if (time == m_currentTime && !forceRefresh)
        return;
    // Stored before the channel check, so a time that arrives before the channels is not lost to a
    // later updateData().
    m_currentTime = time;
    const int n = channelCount();
    if (m_channels.size() != n || m_channelPaths.size() != n)
        return;
    bool missing = false;
    for (const QString& path : qAsConst(m_channelPaths)) {
        DisplayChannelInfo* holder = m_channels.value(path);
        if (holder == nullptr) {
            qDebug() << "DisplayChannel is NULL";
            missing = true;
            // Goes on, so that each missing holder is logged and the others are still queried; the
            // read is given up after the loop.
            continue;
        }
        holder->queryData(forceRefresh);
    }
    if (missing)
        return;
    // Built in a second pass once all holders have been queried, so takeSamples() gets a full set
    // for one time or is not called.
    QVector<double> samples;
    samples.reserve(n);
    for (const QString& path : qAsConst(m_channelPaths))
        samples.append(m_channels.value(path)->getSampleAtTime(time));
    takeSamples(samples);
    // repaint() draws before returning; update() leaves it to the event loop, which may merge
    // several requests.
    if (m_setup.immediateRepaint)
        repaint();
    else
        update();
}

void DashboardGadget::archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName)
{
    Gadget::archiveStatusUpdate(isOpen, archiveIndex, archiveName);
    m_archiveLabel->hide();
    // Other slots do not touch the session state, though the base class has been told and the
    // label is hidden.
    if (archiveIndex != 0)
        return;
    m_sessionOpen = isOpen;
    // Any change of the session waits for the channels' next data report.
    m_dataShown = false;
    if (!isOpen)
        unloadVisualizedData();
}

void DashboardGadget::createContextMenu()
{
    // Qt emits customContextMenuRequested only under this policy.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, SIGNAL(customContextMenuRequested(QPoint)), this, SLOT(contextMenu(QPoint)));
}

void DashboardGadget::resizeEvent(QResizeEvent* event)
{
    // The base handler runs only when there is no parent to resize.
    if (!m_sizer.resized(this, event->size()))
        QWidget::resizeEvent(event);
}
