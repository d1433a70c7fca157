// The plot of one channel against another: the first channel added becomes
// the x axis, the second the one curve (y over x, paired in time); the cursor
// is a cross on the sample at the current time, and picking a sample with the
// mouse moves the whole application to that sample's time.
#ifndef GMLX_PLOT2D_H
#define GMLX_PLOT2D_H

#include "Model/WorkspaceChannel.h"
#include "View/PlotWidget/QwtPlotExt.h"

#include <QMetaObject>

class CustomCurveData;

class Plot2D : public QwtPlotExt {
    Q_OBJECT

public:
    Q_INVOKABLE explicit Plot2D(const QString& name, QWidget* parent);
    ~Plot2D() override;

    void updateXAxisRange() override;
    void addChannelToPlot(WorkspaceChannel* channel) override;
    void addCompareCurveToPlot(WorkspaceChannel* channel) override;
    QList<QString> getPlottedCurveID() const override;
    // The x axis' pair first, then the curve's, in getPlottedCurveID order.
    KWTR_Message curveMessage(int index) const override;
    KWTR_Signal curveSignal(int index) const override;
    virtual void setXAxisRange(double x, double y, double width);
    using QwtPlotExt::removeCurve;
    using QwtPlotExt::setXAxisRange;

    WorkspaceChannel* xAxisChannel() const { return m_xAxisChannel.data(); }
    KWTR_Message xMessage() const { return m_xMessage; }
    KWTR_Signal xSignal() const { return m_xSignal; }
    bool isPickerEnabled() const { return m_pickerEnabled; }

signals:
    void signalDeletion(Plot2D* plot);

public slots:
    void updateTime(double time, bool forceUpdate) override;
    void updateTime(double time) { updateTime(time, false); }
    void moveTracker(QPointF point);
    void selectSourceArchive(int archiveIndex) override;
    void archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName) override;
    void setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
    // The layout manager calls it by name on a language change.
    void retranslateUi();

    // The curve removed from its menu or with a channel; the x axis keeps
    // its signal for the next curve.
    void removeCurve(QObject* obj) override;

protected slots:
    void showProperty() override;

protected:
    // Forgets the x channel and clears the axis title.
    void forgetXAxisChannel();

    QPointer<WorkspaceChannel> m_xAxisChannel;
    KWTR_Message m_xMessage = DBG_MSG_NOT_A_MESSAGE;
    KWTR_Signal m_xSignal = KWTR_SIG_NONE;
    bool m_pickerEnabled = true;
    QWidget* m_parentWidget;

private:
    static CustomCurveData* dataOf(const QwtPlotCurveExt* curve);
    // The data-set mode of the layout manager parent: true unless it shows
    // the reference lap; `enabled` unchanged without such a parent.
    bool pickerFollowsDataSet(bool enabled) const;
    // A point of a curve's data in plot coordinates (through its own maps).
    QPointF plotPoint(const QwtPlotCurveExt* curve, const QPointF& value) const;

    QMetaObject::Connection m_xGone;
};

#endif
