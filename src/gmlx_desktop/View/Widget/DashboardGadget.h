// The common ground of the dashboard instruments: each shows a fixed handful
// of channels of the session (archive slot 0) at the layout's time over a
// background picture, and keeps the picture's proportions when its
// sub-window is resized.
#ifndef GMLX_DASHBOARD_GADGET_H
#define GMLX_DASHBOARD_GADGET_H

#include "View/Gadget/Gadget.h"

#include <QFont>
#include <QPen>
#include <QPointF>
#include <QSize>
#include <QStringList>
#include <QVector>

#include <cstdint>

class QPainter;
class QPixmap;

namespace Instruments {

// A sample as an int for drawing: truncated toward zero, NaN as 0, values
// beyond the int range clamped to it.
int toInt(double value);

// The proportional display font of the painted texts at a pixel size.
QFont displayFont(int pixelSize);

// "/::SECTION_DATA::Orvane::<rate>Hz::<name>", the rate with six decimals.
QString channelPath(double rateHz, const char* name);

// Scales `canvas` to `size` keeping its aspect ratio and draws it at the
// painter's origin, both smoothly.
void drawScaled(QPainter* painter, const QPixmap& canvas, const QSize& size);

// Moves the painter's origin to `origin` and turns it by `degrees`
// (clockwise) about `pivot`, a point in the moved coordinates. A NaN turns
// nothing.
void rotateAbout(QPainter* painter, QPointF origin, QPointF pivot, double degrees);

// The pen of the instruments' arcs: 20 wide, square caps, bevel joins, a
// horizontal gradient from x 0 to `end` that runs gold, red, `middle`, red,
// gold.
QPen arcPen(double end, const QColor& middle);

// Draws the rows of the level picture `level` from `row` to `row` + its height
// that lie inside it, at the same place: a bar filled from that row. A row
// above the top leaves as many rows undrawn at the bottom; nothing for a row
// at or below the bottom or a full height above the top.
void drawLevelFrom(QPainter* painter, const QPixmap& level, int row);

// A sample without a value: NaN, or the query's no-sample value.
bool missing(double sample);

// The top row of a level for `drawLevelFrom`: `emptyRow` - f x `span`,
// truncated, f being the level's `fraction` of its scale held to 0..1, so that
// a value past the full end draws the full level and one below the empty end
// the empty level. A `sample` without a value lies far above every picture
// and draws nothing.
int levelRow(double sample, double fraction, double emptyRow, double span);

} // namespace Instruments

// The size of a gadget that follows its width: limits the sub-window holding
// it to the gadget's minimum and maximum sizes (plus the frame) on the first
// resize, and then keeps height = width x factor (truncated).
class AspectSizer {
public:
    enum class First {
        KeepSize,   // the first resize keeps the gadget's own size
        DesignSize, // the first resize brings the gadget to its design size
        FromWidth,  // the first resize already follows the width
    };

    // `singlePrecision`: the product is computed in float.
    AspectSizer(QSize minimum, QSize maximum, double factor, bool singlePrecision, QSize start,
                First first = First::KeepSize, QSize design = QSize());

    // Handles a resize of `gadget` to `newSize`; false, changing nothing,
    // when the gadget has no parent widget.
    bool resized(QWidget* gadget, const QSize& newSize);
    int heightForWidth(int width) const;
    const QSize& size() const { return m_size; }
    const QSize& minimum() const { return m_minimum; }
    const QSize& maximum() const { return m_maximum; }

private:
    QSize m_minimum;
    QSize m_maximum;
    double m_factor;
    bool m_single;
    QSize m_size;
    First m_first;
    QSize m_design;
    bool m_firstResize = true;
};

// A gadget of the dashboard pattern: exactly N channels, one holder each, read
// at the layout's time; slot 0 only; the subclass takes the samples and
// draws them.
class DashboardGadget : public Gadget {
    Q_OBJECT

public:
    struct Setup {
        QStringList defaultChannels;
        QSize minimum;
        QSize maximum;
        double heightFactor;
        bool singlePrecision = true;
        QSize start;                  // drawing size before the first resize
        bool waitsForData = false;    // reads times only once data arrived; a data report rewinds to 0
        bool immediateRepaint = true; // repaint() after a read, else update()
        AspectSizer::First first = AspectSizer::First::KeepSize;
        QSize design;                         // for AspectSizer::First::DesignSize
        const char* updateDataLine = nullptr; // debug line written after each updateData()
        bool answersHeightForWidth = false;   // else heightForWidth answers as QWidget's does
    };

    DashboardGadget(const QString& name, QWidget* parent, const Setup& setup);
    ~DashboardGadget() override;

    QStringList getDefaultChannelPaths() const override;
    // The sizer's height when the setup asks for it, else QWidget's answer.
    int heightForWidth(int width) const override;

    // The current drawing size.
    QSize drawingSize() const { return m_sizer.size(); }
    // The time last shown.
    double shownTime() const { return m_currentTime; }

signals:
    void goToTime(double time);
    void syncVideoWidget(double time);
    void visualRangeChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex);

public slots:
    // Takes exactly channelCount() channels; another count is refused with a
    // box and changes nothing. Holders of earlier channels stay children of
    // the gadget.
    void addChannelsToPlot(const QList<WorkspaceChannel*>& channels) override;
    void updateTime(double time, bool forceRefresh = false) override;
    void archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName) override;
    void setFilterRange(uint32_t, uint32_t, int) override {}
    void setVisualRange(uint32_t, uint32_t, int) override {}

protected slots:
    void updateData();
    void selectSourceArchive(int) override {}

protected:
    int channelCount() const { return m_setup.defaultChannels.size(); }
    // The wrong-channel-count box: title and text with %1 for the count.
    virtual QString channelCountTitle() const = 0;
    virtual QString channelCountText() const = 0;
    // The samples of the inputs at the time read, in input order.
    virtual void takeSamples(const QVector<double>& samples) = 0;

    void createContextMenu() override;
    void arrangeWidgets() override {}
    void resizeEvent(QResizeEvent* event) override;

private:
    Setup m_setup;
    AspectSizer m_sizer;
};

#endif
