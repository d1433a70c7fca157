// The fixture of the plot tests: one synthetic session archive open in both
// slots of a new workspace of the folder.
#ifndef ORVANE_PLOT_SESSIONS_H
#define ORVANE_PLOT_SESSIONS_H

#include "AppTestSupport.h"

#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Layouts/LayoutManager.h"
#include "View/PlotWidget/PlotGadgets.h"
#include "View/PlotWidget/QwtPlotExt.h"

#include <QtTest>

#include <memory>

// Writes the session, builds and opens the workspace, opens the archive in
// slots 0 and 1; false (with the failed step reported) when a step fails.
inline bool openSessionInBothSlots(AppTestSupport::WorkspaceFolder& folder,
                                   const SyntheticSessionOptions& options)
{
    const QString archive = folder.path(QStringLiteral("Circuit/run1.hdf5"));
    const QString wks = folder.path(QStringLiteral("1.wks"));
    WorkspaceDataModel* model = folder.model();
    if (AppTestSupport::writeSession(archive, options) != 0 || !model->buildWorkspace(wks, archive) ||
        model->openWorkspace(wks) != 0) {
        QTest::qFail("unable to write or open the session's workspace", __FILE__, __LINE__);
        return false;
    }
    for (int slot : {0, 1}) {
        if (model->openArchive(archive, folder.derivedFolder(), slot, false) != 0) {
            QTest::qFail("unable to open the session in a slot", __FILE__, __LINE__);
            return false;
        }
    }
    return true;
}

// The plot gadgets' plug-ins, registered while it lives.
struct RegisteredPlotGadgets {
    RegisteredPlotGadgets() { registerPlotGadgets(); }
    ~RegisteredPlotGadgets()
    {
        for (const char* kind : {"Plot1D", "ScatterPlot", "DiffTimePlot"})
            GadgetPlugins::unregisterFactory(QLatin1String(kind));
    }
};

// The base of a plot gadget test: each test function runs on a new folder
// whose session is open in both slots, with a stand-in layout manager to
// parent the plots. The plots' data model is set as the main window sets it:
// once the model exists, before anything opens, and cleared when it goes.
class PlotSessionTest : public QObject {
protected:
    // For init(): false (with the failed step reported) when a step fails.
    bool openPlotSession(const SyntheticSessionOptions& options)
    {
        if (!m_folder.create()) {
            QTest::qFail("unable to create the workspace folder", __FILE__, __LINE__);
            return false;
        }
        m_model = m_folder.model();
        setPlotDataModel(m_model);
        m_session.reset(new SyntheticSession(options));
        return openSessionInBothSlots(m_folder, options);
    }

    // For cleanup(): the host with its plots, then the folder.
    void closePlotSession()
    {
        setPlotDataModel(nullptr);
        m_host.reset();
        AppTestSupport::flushDeferred();
        m_folder.destroy();
        m_model = nullptr;
    }

    WorkspaceChannel* channel(const QString& path) const
    {
        return qobject_cast<WorkspaceChannel*>(m_model->matchPath(path, QModelIndex()));
    }

    // A layout manager over the session, shown (make its plots with the
    // plot gadgets registered).
    std::unique_ptr<LayoutManager> makeManager() const
    {
        auto manager = std::make_unique<LayoutManager>(m_model, nullptr);
        manager->resize(1000, 700);
        manager->show();
        return manager;
    }

    // Has the manager apply lap `lap` of the session to slot 0 and lap
    // `referenceLap` to slot 1.
    void selectLaps(LayoutManager& manager, int lap, int referenceLap) const
    {
        const QString trigger = QStringLiteral("LAP_TRIGGER");
        for (int slot : {0, 1}) {
            const int k = slot == 0 ? lap : referenceLap;
            manager.setFilterRange(trigger, QString::number(k), trigger, QString::number(k + 1),
                                   m_session->lapTriggerMs(k), m_session->lapTriggerMs(k + 1), slot,
                                   AppTestSupport::kGroupPath);
        }
    }

    AppTestSupport::WorkspaceFolder m_folder;
    WorkspaceDataModel* m_model = nullptr;
    std::unique_ptr<SyntheticSession> m_session;
    // The layout manager the plots sit in, as in the program; made at its
    // first use, so that a test that makes its own has the model to itself.
    LayoutManager* host()
    {
        if (!m_host)
            m_host.reset(new LayoutManager(m_model, nullptr));
        return m_host.get();
    }
    std::unique_ptr<LayoutManager> m_host;
};

#endif
