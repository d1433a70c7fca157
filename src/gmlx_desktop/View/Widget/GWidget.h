// The friction-circle dial: the acceleration point at the layout's time with
// a trail of the points before it, the pedals as two arcs, and on request the
// area the lap's acceleration trace covers ("envelope"), for the session lap,
// the reference lap or both.
#ifndef GMLX_GWIDGET_H
#define GMLX_GWIDGET_H

#include "AppConstants.h"
#include "View/Gadget/Gadget.h"
#include "View/Widget/DashboardGadget.h"
#include "View/Widget/LimitedQueue.h"

#include <QPixmap>
#include <QPointer>

#include <cstdint>
#include <functional>

class fwkArchiveQueryImpl;
class QPushButton;
class fwkArchiveQueryDataImpl;

class GWidget : public Gadget {
    Q_OBJECT

public:
    enum e_displayModes { PLOT = 0, ENVELOPE = 1 };
    Q_ENUM(e_displayModes)

    Q_INVOKABLE explicit GWidget(const QString& name, QWidget* parent = nullptr);
    ~GWidget() override;

    QList<QString> getPlottedCurveID() const override;
    QMap<QString, QVariant> getChannelInfo(const QString&, KWTR_Signal) const override { return {}; }
    void setChannelInfo(const QString&, const QMap<QString, QVariant>&) override {}
    QStringList getDefaultChannelPaths() const override;

    e_displayModes getDisplayMode() const { return m_displayMode; }
    // Read-outs of the shown state, per slot.
    const LimitedQueue<Coords>& trail(int slot) const { return slot == 0 ? m_trail : m_trailRef; }
    const QPixmap& envelope(int slot) const { return m_envelope[slot & 1]; }
    bool comparing() const { return m_compare; }
    int selectedArchive() const { return m_selectedArchive; }
    QSize drawingSize() const { return m_sizer.size(); }

    // Picture point of a value pair: a value of 20 reaches the outer ring.
    static QPointF mapToDial(double x, double y);

    // The area a trace sweeps: the points `pairAt` gives (false skips one)
    // joined into one path, stroked 35 wide and filled in `colour`.
    static QPixmap envelopePicture(const QSize& size, const QColor& colour, unsigned long count,
                                   const std::function<bool(unsigned long, QPointF*)>& pairAt);

signals:
    void goToTime(double time);
    void syncVideoWidget(double time);
    void visualRangeChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex);
    void signalDeletion(GWidget* map);

public slots:
    // A slot, so that the layout manager's retranslation reaches it by name.
    void retranslateUi();
    void addChannelsToPlot(const QList<WorkspaceChannel*>& chList) override;
    void updateTime(double time, bool forceUpdate) override;
    void updateTime(double time);
    void updateData();
    void setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
    void setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
    void onUpdateOnLapChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex, int dataSetMode);
    void archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName) override;
    void selectSourceArchive(int archiveIndex) override;
    void plotClicked();
    void envelopeClicked();
    void setDisplayMode(GWidget::e_displayModes mode);
    void renameTrackMap();
    void setTransparent(bool set);
    void pushElem(Coords coord);
    void dataSetModeChangedSlot(DataSetType_t) {}
    void UpdateGData(double time);
    void UpdateGDataRef(double time);
    void UpdateBrakeThrottleData(double time);
    void UpdateBrakeThrottleDataRef(double time);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void arrangeWidgets() override {}
    void unloadVisualizedData() override;

private:
    enum Input { X = 0, Y, BRAKE, THROTTLE, INPUTS };

    bool channelsSet() const;
    bool init(int slot);
    void loadTrackData(int slot, bool force);
    void removeTrackData(int slot);
    // Empties what the dial shows of the slot: its values, envelope and trail.
    void clearSlot(int slot);
    // Frees the slot's queries; with `context`, a failed removal of the x or
    // y query from its channel writes a debug line naming it.
    void dropQueries(int slot, const char* context = nullptr);
    void UpdateLapLimits(int slot, uint32_t begin, uint32_t end);
    void createEnvelopePixmap(int slot, const fwkArchiveQueryDataImpl* xResult,
                              const fwkArchiveQueryDataImpl* yResult);
    // Reads the pair of inputs (a, b) of `slot` at `time`; false when a query
    // has no result or a value is missing.
    bool readPair(int slot, Input a, Input b, double time, double* first, double* second) const;
    // The time at which `slot` is read for the layout time; false when it
    // lies beyond the reference lap.
    bool slotTime(int slot, double time, double* slotTime) const;
    void updatePoint(int slot, double time);
    void updatePedals(int slot, double time);
    void drawArcs(QPainter* painter, int slot, double squareSide, QPointF centre) const;

    QPointer<WorkspaceChannel> m_channel[INPUTS];
    fwkArchiveQueryImpl* m_query[2][INPUTS] = {};
    int m_selectedArchive = 0;
    bool m_compare = false;
    bool m_rangeMode[2] = {false, false};
    uint32_t m_lapBegin[2] = {0, 0};
    uint32_t m_lapEnd[2] = {0, 0};
    uint32_t m_windowBegin[2] = {0, 0};
    uint32_t m_windowEnd[2] = {0, 0};
    double m_x[2] = {0, 0};
    double m_y[2] = {0, 0};
    double m_brake[2] = {0, 0};
    double m_throttle[2] = {0, 0};
    LimitedQueue<Coords> m_trail;
    LimitedQueue<Coords> m_trailRef;
    QPixmap m_envelope[2];
    e_displayModes m_displayMode = PLOT;
    bool m_transparent = false;
    AspectSizer m_sizer;
    QPixmap m_back;
    QPixmap m_dialSingle;
    QPixmap m_dialDouble;
    QPixmap m_notch;
    QPixmap m_notchRef;
    QMenu* m_menu = nullptr;
    QAction* m_menuRenameAction = nullptr;
    QWidget* m_buttonBar = nullptr;
    QPushButton* m_plotButton = nullptr;
    QPushButton* m_envelopeButton = nullptr;
};

#endif
