// The samples of a plotted curve, read out of shared query results on demand:
// Qwt asks for points by index and nothing is copied. The base holds an X and
// a Y channel with their queries, value ranges, the y-scale settings every
// curve kind shares, the raw flag, the vehicle identity and, for a packed
// debug-message channel, the message and signal decoded from its two words.
#ifndef GMLX_WORKSPACE_CURVE_DATA_H
#define GMLX_WORKSPACE_CURVE_DATA_H

#include "AppConstants.h"
#include "View/KWTR_MessageManager.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <qwt_series_data.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class WorkspaceChannel;
class WorkspaceItem;
class fwkArchiveQueryImpl;
class fwkArchiveQueryDataImpl;

// A channel node held by a curve data source: null once the node is gone.
// While the node is being destroyed (its going-away signal comes from the
// base destructor) only its base part is still whole: node() gives that part.
class ChannelGuard {
public:
    ChannelGuard(WorkspaceChannel* channel = nullptr);
    WorkspaceChannel* data() const { return m_object.isNull() ? nullptr : m_channel; }
    WorkspaceChannel* operator->() const { return data(); }
    operator WorkspaceChannel*() const { return data(); }
    WorkspaceItem* node() const { return m_object.isNull() ? nullptr : m_node; }

private:
    QPointer<QObject> m_object;
    WorkspaceChannel* m_channel;
    WorkspaceItem* m_node;
};

class WorkspaceCurveData : public QwtSeriesData<QPointF> {
public:
    WorkspaceCurveData(WorkspaceChannel* yChannel, WorkspaceChannel* xChannel, size_t density, bool raw,
                       CarId_t carId);
    // Leaves the shared query register with every query, then frees them.
    ~WorkspaceCurveData() override;

    WorkspaceCurveData(const WorkspaceCurveData&) = delete;
    WorkspaceCurveData& operator=(const WorkspaceCurveData&) = delete;

    // Samples of the X result, no more than the Y result holds.
    size_t size() const override;
    QPointF sample(size_t i) const override;
    QRectF boundingRect() const override;
    void setRectOfInterest(const QRectF&) override {}

    virtual size_t sizeY() const;
    virtual bool loadFullTimeRange(bool refresh);
    virtual QPointF getPointAtTime(qreal t) const;
    virtual qreal getTimeAtIndex(int i) const;
    virtual bool getXRange(qreal* xMin, qreal* xMax) const;
    virtual bool setFilterRange(uint32_t from, uint32_t to);
    virtual void setDataRaw(bool raw);
    virtual bool isRaw() const { return m_raw; }
    virtual void setYAutoscale(bool on);
    virtual void setYScaleMin(double value);
    virtual void setYScaleMax(double value);
    virtual bool isYAutoscale() const { return m_yAutoscale; }
    // The stored fixed y range (used while autoscale is off).
    double storedYScaleMin() const { return m_yScaleMin; }
    double storedYScaleMax() const { return m_yScaleMax; }
    // An end of the fixed y range as it is stored, for one as the axis shows
    // it. Stored as shown here.
    virtual double storedYScale(double shown) const { return shown; }
    // An end of the fixed y range in the channel's own unit, for one as it
    // is stored. The same here.
    virtual double ownYScale(double stored) const { return stored; }
    // An end of the fixed y range as it is stored, for one in the channel's
    // own unit. The same here.
    virtual double storedYScaleOfOwn(double own) const { return own; }
    // A y value in the channel's own unit, for one as the axis shows it. The
    // same here.
    virtual double ownYValue(double shown) const { return shown; }
    virtual bool isYAutofit() const { return m_yAutofit; }
    virtual void setYAutofit(bool on) { m_yAutofit = on; }
    virtual int getArchiveIndex() const;
    virtual QString getLegendLabel(const QPointF& point) const;
    virtual void UpdateRect();
    virtual bool init(int archiveIndex) = 0;
    virtual bool loadData(bool refresh);

    void setMessage(KWTR_Message message) { m_message = message; }
    void setSignal(KWTR_Signal signal) { m_signal = signal; }
    KWTR_Message getMessage() const { return m_message; }
    KWTR_Signal getSignal() const { return m_signal; }
    void setCarId(CarId_t id) { m_carId = id; }
    CarId_t getCarId() const { return m_carId; }
    void setDistanceInMiles(bool miles) { m_distanceInMiles = miles; }
    bool isDistanceInMiles() const { return m_distanceInMiles; }

    // The channel scaling rule (x 0.01 for the DOP and fuel-pressure channels).
    double scaleXSample(double value) const { return value * m_xConversion.scale; }
    double scaleYSample(double value) const { return value * m_yConversion.scale; }
    double get_m_Xmin() const { return scaleXSample(m_Xmin); }
    double get_m_Xmax() const { return scaleXSample(m_Xmax); }
    double get_m_XminEng() const { return scaleXSample(m_XminEng); }
    double get_m_XmaxEng() const { return scaleXSample(m_XmaxEng); }
    double get_m_Ymin() const { return scaleYSample(m_Ymin); }
    double get_m_Ymax() const { return scaleYSample(m_Ymax); }
    double get_m_YminEng() const { return scaleYSample(m_YminEng); }
    double get_m_YmaxEng() const { return scaleYSample(m_YmaxEng); }
    // True once a Y range is loaded.
    bool hasYRange() const { return !isMarker(m_Ymin, m_Ymax); }

    WorkspaceChannel* xChannel() const { return m_Xch.data(); }
    WorkspaceChannel* yChannel() const { return m_Ych.data(); }

    // True when a point may lack its value (a decoded message whose word is
    // missing): the curve then draws around such points.
    virtual bool mayHoldNoSample() const { return false; }
    // True for a value a result does not hold.
    static bool isNoSample(double value);
    // A time as the query engine and the relays take it: whole milliseconds,
    // clamped into the unsigned 32-bit range.
    static unsigned int toQueryTime(double t);
    // Changes whenever the points may have changed (a load, a page, the unit,
    // the raw flag, the y settings): what is derived from the points keeps it.
    unsigned long revision() const { return m_revision; }

protected:
    // How a channel's values reach the screen: the user's unit conversion,
    // the channel's own for every value, and the scaling rule.
    struct Conversion {
        const ChannelGuard* channel = nullptr;
        bool gmlx = false; // the channel converts units at all
        double scale = 1.0;
        double convert(double value) const;
        // The inverse of convert.
        double unconvert(double value) const;
    };
    static Conversion conversionOf(const ChannelGuard& channel);
    // Refreshes both conversions from the channels' current settings; a new
    // revision.
    void refreshConversions();

    // The result of a query; null without query or result.
    static fwkArchiveQueryDataImpl* resultOf(const fwkArchiveQueryImpl* query);
    // Leaves the register (while the node lives, through its base part) and
    // frees the query.
    static void releaseQuery(WorkspaceItem* node, fwkArchiveQueryImpl*& query);
    // How the debug lines of an axis' range setters name the class and the
    // axis' two queries.
    struct AxisNames {
        const char* owner;
        const char* first;
        const char* second;
    };
    // Sets the lap range of "LAP_TRIGGER" (or the whole recording) on the
    // queries of one axis; false when a query refuses it.
    static bool setLapRange(WorkspaceChannel* channel, fwkArchiveQueryImpl* query,
                            fwkArchiveQueryImpl* second, const AxisNames& names);
    // The lap range (or the whole recording) on one axis' queries, then a
    // load; the shared body of loadFullTimeRange.
    bool loadAxisLaps(WorkspaceChannel* channel, fwkArchiveQueryImpl* query, fwkArchiveQueryImpl* second,
                      const AxisNames& names, bool refresh);
    // [from, to] on one axis' queries, then a load; the shared body of
    // setFilterRange.
    bool filterAxis(fwkArchiveQueryImpl* query, fwkArchiveQueryImpl* second, uint32_t from, uint32_t to,
                    const AxisNames& names);
    // The debug lines of an X axis load, one per failing step; a null line
    // is not written.
    struct XLoadLines {
        const char* noChannel;
        const char* queryFailed;
        const char* secondQueryFailed;
        const char* timeRange;
        const char* valueRange;
        const char* decodedRange;
    };
    // The lines of the base's own load.
    static const XLoadLines kBaseXLoadLines;
    // The first step of every load: runs the X query (and its "_MS" word
    // query, if any) and reads the X result's time range and its raw and
    // engineering value ranges, decoded with `message` and `signal` for a
    // debug-message axis. The X result; null on a failure, with its debug
    // line of `lines` (a failed query, or one without result, also marks
    // every X and Y range as not loaded and sets `queryFailed`).
    const fwkArchiveQueryDataImpl* loadXAxis(bool refresh, KWTR_Message message, KWTR_Signal signal,
                                             const XLoadLines& lines, bool* queryFailed = nullptr);
    // The value label of one channel ("12.30 km/h"); empty for a channel that
    // has no labels.
    QString channelLabel(const WorkspaceChannel* channel, double value) const;
    // True when the range pair holds the nothing-loaded marker.
    static bool isMarker(double min, double max);
    // Every X and Y range and the time range marked as not loaded.
    void markNothingLoaded();
    // The "_LS" and "_MS" word paths of a debug-message channel: the path's
    // own ending tells its half and the partner replaces the first occurrence
    // of it; a "HVS_STATUS" path is both. False, both empty, for other paths.
    static bool messageWordPaths(const QString& path, QString* lsPath, QString* msPath);
    // Samples both word results hold (0 without either).
    static size_t wordLength(const fwkArchiveQueryImpl* ls, const fwkArchiveQueryImpl* ms);
    // Value k decoded from both words read raw or in engineering units.
    static double decodedAt(const fwkArchiveQueryImpl* ls, const fwkArchiveQueryImpl* ms,
                            KWTR_Message message, KWTR_Signal signal, size_t k, bool raw);
    // The range of the decoded values (those that are none left out; the
    // marker without any); false, with a debug line, without both results.
    static bool decodedRange(const fwkArchiveQueryImpl* ls, const fwkArchiveQueryImpl* ms,
                             KWTR_Message message, KWTR_Signal signal, bool raw, qreal* min, qreal* max);

    bool m_distanceInMiles = false;
    ChannelGuard m_Xch;
    double m_Xmin = 1.0;
    double m_Xmax = -1.0;
    double m_XminEng = -1.0;
    double m_XmaxEng = -1.0;
    fwkArchiveQueryImpl* m_Xquery = nullptr;
    fwkArchiveQueryImpl* m_Xquery_MS = nullptr;
    ChannelGuard m_Ych;
    double m_Ymin = 1.0;
    double m_Ymax = -1.0;
    double m_YminEng = -1.0;
    double m_YmaxEng = -1.0;
    fwkArchiveQueryImpl* m_Yquery_LS = nullptr;
    fwkArchiveQueryImpl* m_Yquery_MS = nullptr;
    bool m_yAutoscale = true;
    double m_yScaleMin = 1.0;
    double m_yScaleMax = -1.0;
    bool m_yAutofit = false;
    double m_yFitMin = 1.0;
    double m_yFitMax = -1.0;
    double m_Tmin = 1.0;
    double m_Tmax = -1.0;
    size_t m_density;
    bool m_raw;
    KWTR_Signal m_signal = KWTR_SIG_NONE;
    KWTR_Message m_message = DBG_MSG_NOT_A_MESSAGE;
    CarId_t m_carId;

    Conversion m_xConversion;
    Conversion m_yConversion;

private:
    // Leaves the register with an axis' queries while its node goes away (the
    // workspace may stay open); the queries themselves are freed later.
    void detachAxis(WorkspaceItem* node, fwkArchiveQueryImpl* first, fwkArchiveQueryImpl* second,
                    bool* detached);

    // Context of the connections to the nodes' going-away signals.
    std::unique_ptr<QObject> m_watch;
    bool m_xDetached = false;
    bool m_yDetached = false;
    unsigned long m_revision = 0;
};

#endif
