// One plotted channel: a Qwt curve over a curve data source with a vertical
// scale of its own (over the whole canvas or in a strip of its own), shifted
// by the start of its archive slot's lap, clipped to a fixed y range run by
// run, with a legend label that shows the value at the cursor.
#ifndef GMLX_QWT_PLOT_CURVE_EXT_H
#define GMLX_QWT_PLOT_CURVE_EXT_H

#include "View/Gadget/SavableWidget.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

class QwtLegend;
class WorkspaceChannel;
class WorkspaceCurveData;

class QwtPlotCurveExt : public QObject, public QwtPlotCurve, public SavableWidget {
    Q_OBJECT
    Q_PROPERTY(bool yAutoscale READ isYAutoscale WRITE setYAutoscale)
    Q_PROPERTY(bool yAutofit READ isYAutofit WRITE setYAutofit)
    Q_PROPERTY(double yScaleMin READ yScaleMin WRITE setYScaleMin)
    Q_PROPERTY(double yScaleMax READ yScaleMax WRITE setYScaleMax)
    Q_PROPERTY(bool raw READ isRaw WRITE setRaw)
    Q_PROPERTY(int width READ penWidthInt WRITE setPenWidthInt)

public:
    static const float SMALL_PEN_WIDTH;
    static const float MEDIUM_PEN_WIDTH;
    static const float LARGE_PEN_WIDTH;

    QwtPlotCurveExt(const QString& title, WorkspaceChannel* channel, int position, QObject* plot);

    WorkspaceChannel* getChannel() const { return m_channel; }
    // The channel's workspace path: the curve's identifier in its plot.
    QString getID() const { return m_id; }
    int getPosition() const { return m_position; }
    void setPosition(int position) { m_position = position; }
    QObject* plotObject() const { return m_plot; }
    // The curve data, null when the data is of another kind.
    WorkspaceCurveData* curveData() const;

    bool isYAutoscale() const;
    void setYAutoscale(bool on);
    bool isYAutofit() const;
    void setYAutofit(bool on);
    double yScaleMin() const;
    void setYScaleMin(double value);
    double yScaleMax() const;
    void setYScaleMax(double value);
    // The fixed y range from its ends as the axis shows them.
    void setYScaleShown(double min, double max);
    // The fixed y range from its ends in the channel's own unit.
    void setYScaleOwn(double min, double max);
    bool isRaw() const;
    void setRaw(bool raw);
    double penWidth() const;
    void setPenWidth(double width);
    void enableHighlight(QwtPlotCurve::CurveStyle style);
    void disableHightlight(QwtPlotCurve::CurveStyle style);

    // The remembered y range, held in the channel's own unit as the fixed
    // range is.
    void setYaxisRange(double min, double max)
    {
        m_rememberedMin = min;
        m_rememberedMax = max;
    }
    // Remembers the y range the curve shows now.
    void rememberShownYRange();
    // Remembers the y range shown once the data holds one, unless one was
    // remembered with data before.
    void rememberFirstLoadedYRange();
    double getMinYvalue() const { return m_rememberedMin; }
    double getMaxYvalue() const { return m_rememberedMax; }

    QwtScaleMap getXMap() const;
    QwtScaleMap getYMap() const;
    void draw(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
              const QRectF& canvasRect) const override;

    static double distance(const QPointF& a, const QPointF& b);
    int nextTo(const QPointF& pos, double* dist) const;
    bool isInHorizontalBand(const QPointF& pos) const;
    bool getPlottedRange(double* from, double* to) const;

    // The samples [from, to] with each run of consecutive samples that map to
    // one pixel column of xMap (rounded, as Qwt draws) cut to its first,
    // lowest, highest and last, in their order: the polyline through them
    // covers the same pixels as the one through all samples.
    static QVector<QPointF> columnExtremes(const QwtSeriesData<QPointF>& data, int from, int to,
                                           const QwtScaleMap& xMap);

    void updateLegend(QwtLegend* legend) const;
    void updateLegendRef(QwtLegend* legend) const;
    void formatLegend(QwtLegend* legend, QString title, bool isRef) const;

private:
    int penWidthInt() const { return static_cast<int>(penWidth()); }
    void setPenWidthInt(int width) { setPenWidth(width); }
    // Draws samples [from, to] (to past the end: the last sample), around the
    // points that hold no value.
    void drawValid(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                   const QRectF& canvasRect, int from, int to) const;
    void drawSegment(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                     const QRectF& canvasRect, const QVector<QPointF>& points) const;
    // Draws samples [from, to]; lines and steps denser than the pixel columns
    // are drawn through their column extremes, kept until the samples or the
    // x map change, without the spline fitter (it would resample them to
    // fewer points than columns); lines with more points than the fitter
    // keeps are drawn through their own points, fitted lines fitted through
    // the run's points only.
    void drawRun(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                 const QRectF& canvasRect, int from, int to) const;
    // Draws the steps through points as StepFill does, when it draws them as
    // Qt would; false otherwise.
    // Whether the spline fitter would resample a run of `count` points to
    // fewer points than it has.
    bool fitterDropsPoints(int count) const;
    bool fillSteps(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                   const QVector<QPointF>& points) const;
    void drawFixedRange(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                        const QRectF& canvasRect) const;

    WorkspaceChannel* m_channel;
    QString m_id;
    int m_position;
    QObject* m_plot;
    double m_rememberedMin = 0.0;
    double m_rememberedMax = 0.0;
    bool m_rememberedWithData = false;

    // What the kept column extremes were cut from.
    struct ReductionKey {
        const void* data = nullptr;
        unsigned long revision = 0;
        size_t size = 0;
        int from = 0;
        int to = -1;
        QPointF first;
        QPointF last;
        double s1 = 0.0, s2 = 0.0, p1 = 0.0, p2 = 0.0;
        bool operator==(const ReductionKey& o) const;
    };
    mutable ReductionKey m_reductionKey;
    mutable QVector<QPointF> m_reduced;
};

#endif
