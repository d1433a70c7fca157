// The track editor gadget: the circuit's GPS track file in a track drawing
// with the list of its sector markers; swaps the direction of travel, moves
// the start/finish line, adds, moves and deletes sector markers and saves
// the file, after which the maps and coloured tracks read it again.
#ifndef GMLX_TRACK_WIDGET_WINDOW_H
#define GMLX_TRACK_WIDGET_WINDOW_H

#include "View/Gadget/CustomGadgetInterface.h"
#include "View/Gadget/Gadget.h"

#include <QString>

class GpxHandler;
class QListWidgetItem;
class QMenuBar;

namespace Ui {
class TrackWidgetWindow;
}

class TrackWidgetWindow : public Gadget {
    Q_OBJECT
    Q_INTERFACES(AbstractGadget)

public:
    // `mode` shows the editing panel; without it only the drawing shows.
    TrackWidgetWindow(const QString& name, bool mode, QWidget* parent);
    ~TrackWidgetWindow() override;

    void setMode(bool mode);
    bool mode() const { return m_mode; }
    QString getCurrentFile() const { return m_currentFile; }
    GpxHandler* document() const { return m_document; }
    Ui::TrackWidgetWindow* form() const { return m_ui; }
    QMenuBar* menuBar() const { return m_menuBar; }

signals:
    void saved();
    void goToTime(double time) override;
    void syncVideoWidget(double time) override;
    void visualRangeChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;

public slots:
    void openFile(QString filename);
    void closeFile();
    void saveCursorPosition(double val) { m_savedMarkerPosition = val; }
    void selectItem(QListWidgetItem* item);
    void addChannelsToPlot(const QList<WorkspaceChannel*>&) override {}
    QStringList getDefaultChannelPaths() const override;
    void updateTime(double, bool) override {}
    // The layout area relays its time to this one-argument slot.
    void updateTime(double time) { updateTime(time, false); }
    void archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName) override;
    void setCurrentFile(QString value) { m_currentFile = value; }
    void on_action_Save_as_triggered(bool);

private slots:
    void on_action_Open_triggered();
    void moveMarker(bool pressed);
    void removeMarker();
    void updateTrack();
    void updateMarkers();
    void on_action_openTrackFile_triggered(bool);
    void on_action_Save_triggered(bool);
    void arrangeWidgets() override {}
    void unloadVisualizedData() override {}

protected slots:
    void setFilterRange(uint32_t, uint32_t, int) override {}
    void setVisualRange(uint32_t, uint32_t, int) override {}

private:
    // Writes the document to `path` under the file's base name, then reads
    // it again; a failed write is reported and changes nothing.
    void saveTo(const QString& path);
    void setEditingEnabled(bool enabled);
    // The dialog's answer: a track file to open, or an empty text.
    QString askTrackToOpen(const QString& folder);

    double m_savedMarkerPosition = 0.0;
    Ui::TrackWidgetWindow* m_ui;
    GpxHandler* m_document = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QString m_currentFile;
    bool m_mode;
};

// The "Track editor" gadget kind; relays the editors' saves as trackSaved().
class TrackWidgetPlugin : public QObject, public CustomGadgetInterface {
    Q_OBJECT
    Q_INTERFACES(CustomGadgetInterface)

public:
    explicit TrackWidgetPlugin(QObject* parent) : QObject(parent) {}

    QString name() const override;
    QString className() const override;
    QIcon icon() const override;
    QString toolTip() const override;
    QWidget* createGadget(const QString& name, QWidget* parent) override;

signals:
    void trackSaved();
};

#endif
