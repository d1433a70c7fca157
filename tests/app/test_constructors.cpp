// The constructors of the application's widgets, dialogs and plug-ins and of
// the player's wrapper that take their Qt parent with no default, so that no
// caller leaves an object without its owner by omission, next to those whose
// parent defaults to none.

#include "AppTestSupport.h"
#include "QMLVideoWrapper.h"
#include "View/ColorTrack/ColorTrackWidget.h"
#include "View/DiffTimeWidget/diffTimePlot.h"
#include "View/ImportExport/ExportWindow.h"
#include "View/ImportExport/ImportWindow.h"
#include "View/Laps/LapViewer.h"
#include "View/Laps/TimeTableHeader.h"
#include "View/Layouts/LayoutTabWidget.h"
#include "View/MapWidget/MapData.h"
#include "View/MapWidget/MapWidget.h"
#include "View/PlotWidget/Plot1D.h"
#include "View/PlotWidget/Plot2D.h"
#include "View/PlotWidget/PlotPropertyEditor.h"
#include "View/PlotWidget/ScatterPlot.h"
#include "View/PlotWidget/scrollbar.h"
#include "View/Sessions/MetadataViewer.h"
#include "View/Sessions/OpenArchiveDialog.h"
#include "View/Sessions/ReferenceLapSelector.h"
#include "View/Shell/ChangeWorkspaceNotification.h"
#include "View/Shell/MainWindow.h"
#include "View/Shell/SettingsDialog.h"
#include "View/TrackWidget/MarkerListWidget.h"
#include "View/TrackWidget/TrackWidget.h"
#include "View/TrackWidget/TrackWidgetWindow.h"
#include "View/VideoWidget/RemoteMediaObjectWrapper.h"
#include "View/VideoWidget/VideoGadgets.h"
#include "View/VideoWidget/VideoWidget.h"
#include "View/VideoWidget/VideoWidgetOverlay.h"
#include "View/Widget/GWidget.h"
#include "View/Widget/InstrumentPlugins.h"

#include <QMetaObject>
#include <QtTest>

#include <type_traits>

// Declarations are enough here, as both types appear only as pointers in the argument lists handed
// to builds().
class fwkWorkspaceManagerImpl;
class WorkspaceDataModel;

namespace {

// Whether `T` can be built from `Args`.
template <class T, class... Args> constexpr bool builds()
{
    // Answered at compile time without making an object. Default arguments count as supplied, so a
    // constructor taking a name and a defaulted parent builds from the name alone. T must be a
    // complete type, which is why each widget's header is included.
    return std::is_constructible<T, Args...>::value;
}

} // namespace

// Two data-driven checks complement each other: the first asks the compiler which calls are valid,
// the second reads the constructors that Qt's meta-objects offer at run time. Qt Test runs each
// _data slot first, then its test once per row.
class TestConstructors : public QObject {
    Q_OBJECT

private slots:
    void parentLeftOut_data();
    void parentLeftOut();
    void invokableConstructors_data();
    void invokableConstructors();
};

// Overloads have rows of their own, as with the three for ScrollBar, because each could gain a
// default separately. MainWindow and PlotPropertyEditor also have a row that does pass a QWidget*
// and still must not build: the parent alone does not complete those calls.
void TestConstructors::parentLeftOut_data()
{
    QTest::addColumn<bool>("builds");
    QTest::addColumn<bool>("expected");
    using Model = WorkspaceDataModel*;
    // Each call with its parent left out: whether it compiles, and whether
    // it should (the parent has a default).
    const struct {
        // Only the row's label in the test output. It is not checked against the template
        // arguments beside it, so the two have to be changed together.
        const char* call;
        // Holding the answer as a value lets a wrongly valid or invalid call show up as a failed
        // row instead of stopping the compilation.
        bool builds;
        bool expected;
    } rows[] = {
        {"ScatterPlot(name)", builds<ScatterPlot, QString>(), false},
        {"Plot2D(name)", builds<Plot2D, QString>(), false},
        {"DiffTimePlot(name)", builds<DiffTimePlot, QString>(), false},
        {"ScrollBar()", builds<ScrollBar>(), false},
        {"ScrollBar(orientation)", builds<ScrollBar, Qt::Orientation>(), false},
        {"ScrollBar(min, max, orientation)", builds<ScrollBar, double, double, Qt::Orientation>(), false},
        {"PlotPropertyEditor()", builds<PlotPropertyEditor>(), false},
        {"PlotPropertyEditor(parent)", builds<PlotPropertyEditor, QWidget*>(), false},
        {"MapWidgetPlugin()", builds<MapWidgetPlugin>(), false},
        {"ColorTrackPlugin()", builds<ColorTrackPlugin>(), false},
        {"TrackWidgetPlugin()", builds<TrackWidgetPlugin>(), false},
        {"SpeedGearPlugin()", builds<SpeedGearPlugin>(), false},
        {"GForcePlugin()", builds<GForcePlugin>(), false},
        {"rpmPlugin()", builds<rpmPlugin>(), false},
        {"PowertrainPlugin()", builds<PowertrainPlugin>(), false},
        {"SteeringPlugin()", builds<SteeringPlugin>(), false},
        {"PitchPlugin()", builds<PitchPlugin>(), false},
        {"RollPlugin()", builds<RollPlugin>(), false},
        {"SuspensionPlugin()", builds<SuspensionPlugin>(), false},
        {"CarStatusPlugin()", builds<CarStatusPlugin>(), false},
        {"TrimdialPlugin()", builds<TrimdialPlugin>(), false},
        {"VpiPlugin()", builds<VpiPlugin>(), false},
        {"VideoPlugin()", builds<VideoPlugin>(), false},
        {"VideoOverlayPlugin(model)", builds<VideoOverlayPlugin, Model>(), false},
        {"VideoWidgetOverlay(name)", builds<VideoWidgetOverlay, QString>(), false},
        {"RemoteMediaObjectWrapper()", builds<RemoteMediaObjectWrapper>(), false},
        {"MapData()", builds<MapData>(), false},
        {"TrackWidget()", builds<TrackWidget>(), false},
        {"MarkerListWidget()", builds<MarkerListWidget>(), false},
        {"LayoutTabWidget()", builds<LayoutTabWidget>(), false},
        {"LayoutTabBar()", builds<LayoutTabBar>(), false},
        {"LapViewer(model)", builds<LapViewer, Model>(), false},
        {"TimeTableHeader()", builds<TimeTableHeader>(), false},
        {"MetadataViewer(model, reference)", builds<MetadataViewer, Model, bool>(), false},
        {"OpenArchiveDialog(folder)", builds<OpenArchiveDialog, QString>(), false},
        {"ReferenceLapSelector(archive, driver)", builds<ReferenceLapSelector, QString, QString>(), false},
        {"SettingsDialog()", builds<SettingsDialog>(), false},
        {"ChangeWorkspaceNotification()", builds<ChangeWorkspaceNotification>(), false},
        {"MainWindow(title)", builds<MainWindow, QString>(), false},
        {"MainWindow(title, parent)", builds<MainWindow, QString, QWidget*>(), false},
        {"ImportWindow(allowCurrent)", builds<ImportWindow, bool>(), false},
        {"ExportWindow(manager)", builds<ExportWindow, fwkWorkspaceManagerImpl*>(), false},
        {"QMLVideoWrapper(title, scene)", builds<QMLVideoWrapper, QString, QUrl>(), false},
        {"Plot1D(name)", builds<Plot1D, QString>(), true},
        {"GWidget(name)", builds<GWidget, QString>(), true},
        {"VideoWidget(name)", builds<VideoWidget, QString>(), true},
        {"GaugePlugin()", builds<GaugePlugin>(), true},
    };
    // Values are streamed in the order in which the columns were added; both are bool, so swapping
    // them would go unnoticed by the type check.
    for (const auto& row : rows)
        QTest::newRow(row.call) << row.builds << row.expected;
}

void TestConstructors::parentLeftOut()
{
    QFETCH(bool, builds);
    QFETCH(bool, expected);
    // Fails in both directions: ScatterPlot gaining a default parent gives true against false, and
    // Plot1D losing its default gives false against true.
    QCOMPARE(builds, expected);
}

void TestConstructors::invokableConstructors_data()
{
    // Gadgets are made through their meta-objects too: there the only
    // constructor takes the name and the parent.
    QTest::addColumn<QStringList>("signatures");
    // The static meta-objects are read directly, so no gadget, layout manager or model has to be
    // created.
    for (const QMetaObject* gadget :
         {&ScatterPlot::staticMetaObject, &Plot2D::staticMetaObject, &DiffTimePlot::staticMetaObject,
          &VideoWidgetOverlay::staticMetaObject}) {
        QStringList signatures;
        // Only constructors marked Q_INVOKABLE are listed. For a defaulted last argument moc adds
        // a second entry without it, so a default parent on Plot2D would add "Plot2D(QString)" to
        // the list.
        for (int i = 0; i < gadget->constructorCount(); ++i)
            signatures << QString::fromLatin1(gadget->constructor(i).methodSignature());
        // The class name is more than a label here: invokableConstructors() builds the expected
        // signature from the row's tag, so it must stay exactly the class name.
        QTest::newRow(gadget->className()) << signatures;
    }
}

void TestConstructors::invokableConstructors()
{
    QFETCH(QStringList, signatures);
    // Comparing whole lists checks the number of constructors along with their arguments: the
    // Plot2D row must hold just "Plot2D(QString,QWidget*)". Qt normalises signatures, so a const
    // QString& parameter reads as QString and there is no space after the comma.
    QCOMPARE(signatures, QStringList{QString::fromLatin1(QTest::currentDataTag()) + "(QString,QWidget*)"});
}

ORVANE_QTEST_MAIN(TestConstructors)
#include "test_constructors.moc"
