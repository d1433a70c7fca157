// What the plot benchmarks share: an hour of the synthetic session at 100 Hz
// (45 laps of 80 s) written in a child process into a temporary folder, so
// that the writer's memory never counts in the benchmark's own, and its
// workspace open with the archive in the slots asked for.
#ifndef ORVANE_PLOT_BENCH_SESSION_H
#define ORVANE_PLOT_BENCH_SESSION_H

#include "AppConstants.h"
#include "BenchChild.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "SyntheticSession.h"
#include "View/PlotWidget/QwtPlotExt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <initializer_list>

class PlotBenchSession {
public:
    PlotBenchSession() = default;
    PlotBenchSession(const PlotBenchSession&) = delete;
    PlotBenchSession& operator=(const PlotBenchSession&) = delete;
    ~PlotBenchSession()
    {
        QwtPlotExt::dataModel = nullptr;
        delete m_model;
    }

    // Silences Qt's messages, writes the session with `extraChannels` "auxNNN"
    // channels and opens it in `archiveSlots`; false (with a line on stderr) when a
    // step fails.
    bool open(const char* program, int extraChannels, std::initializer_list<int> archiveSlots)
    {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        QDir().mkpath(AppConstants::USER_DIR());
        QDir().mkpath(m_dir.filePath(QStringLiteral("Circuit")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("derived")));
        m_archive = m_dir.filePath(QStringLiteral("Circuit/run1.hdf5"));
        SyntheticSessionOptions options;
        options.laps = 45;
        options.lapSeconds = 80.0;
        options.extraChannels = extraChannels;
        const QByteArray path = QFile::encodeName(m_archive);
        inChild(program, [&] { return writeSyntheticSession(path.constData(), options) == 0; });
        m_model = new WorkspaceDataModel();
        const QString wks = m_dir.filePath(QStringLiteral("1.wks"));
        bool ok = m_model->buildWorkspace(wks, m_archive) && m_model->openWorkspace(wks) == 0;
        for (int slot : archiveSlots)
            ok = ok &&
                 m_model->openArchive(m_archive, m_dir.filePath(QStringLiteral("derived")), slot, false) == 0;
        if (!ok) {
            std::fprintf(stderr, "%s: unable to open the session\n", program);
            return false;
        }
        QwtPlotExt::dataModel = m_model;
        return true;
    }

    // A channel of the 100 Hz time dimension by name.
    WorkspaceChannel* channel(const char* name) const
    {
        return qobject_cast<WorkspaceChannel*>(m_model->matchPath(
            QStringLiteral("/::SECTION_DATA::Orvane::100.000000Hz::") + QLatin1String(name), QModelIndex()));
    }

    const QString& archive() const { return m_archive; }
    WorkspaceDataModel* model() const { return m_model; }

private:
    QTemporaryDir m_dir;
    QString m_archive;
    WorkspaceDataModel* m_model = nullptr;
};

#endif
