/*
 * Ties a GPX document to a form with the track drawing, the marker list and the editing buttons. A
 * button or menu action edits the document, and the document's signals then make updateTrack and
 * updateMarkers copy its state into the drawing and the list. Cursor moves travel both ways
 * between the drawing and the document. m_document is null while no file is open, so the slots
 * test it before use. Opening a file creates a new document, and saving ends by opening the
 * written file again, so a pointer to the document must not be kept across either.
 */
#include "View/TrackWidget/TrackWidgetWindow.h"

#include "Model/WorkspaceDataModel.h"
#include "View/Dialogs/CustomMessageBox.h"
#include "View/TrackWidget/TrackWidget.h"
#include "View/TrackWidget/gpxhandler.h"
#include "ui_TrackWidgetWindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

const char* const kGadgetStyle =
    "QMenu {background-color:#454a4e;color:#eaeaea;border:1px solid #373737;}QMenu::item "
    "{background-color:#454a4e;color:#c0c0c0;}QMenu::item:selected "
    "{color:white;}QMenuBar::item{background-color:"
    "#454a4e;color:#c0c0c0;}QMenuBar::handle:horizontal,QToolBar::handle:horizontal {border:0px; "
    "background-color:transparent;background-repeat:none;background-position:center;background-image: "
    "url(:/images/divider.png) ;}QMenuBar, QToolBar{border:0px;}QMenu::separator {height:1px; "
    "background:#c5cdcd;border:0px;background-image:none;}";
const char* const kMenuBarStyle =
    "QMenuBar{background:#454a4e;}QMenuBar::item{background:#454a4e;color:#c0c0c0;}QMenuBar::item:selected "
    "{color:white;}QMenuBar::handle:horizontal,QToolBar::handle:horizontal {border:0px; "
    "background-color:transparent;background-repeat:none;background-position:center;background-image: "
    "url(:/images/divider.png) ;}QMenuBar, QToolBar{border:0px;}QMenu::separator {height:1px; "
    "background:#c5cdcd;border:0px;background-image:none;}";
const char* const kMenuStyle = "QMenu {background-color:#454a4e;color:#c0c0c0;border:1px solid #373737;}"
                               "QMenu::item {background-color:#454a4e;color:#c0c0c0;}QMenu::item:selected "
                               "{color:white;}";
const char* const kAddStyle =
    "QPushButton{background:#34393d;border:1px solid #373f45;text-align:center;color:"
    "#6b6b6b;}QPushButton::pressed{background:#242a2e;}";
const char* const kMarkerButtonStyle = "QPushButton{background:#34393d;text-align:center;border:1px solid "
                                       "#242a2e;color:#6b6b6b;}QPushButton::pressed{background:#242a2e;}";
const char* const kTrackButtonStyle =
    "QPushButton{background:#34393d;text-align:left;padding-left:5px;border:1px "
    "solid #242a2e;color:#6b6b6b;}QPushButton::pressed{background:#242a2e;}";
// One text size for all the editing buttons: the 80-pixel marker buttons
// hold no larger text beside their icon.
const char* const kButtonFontStyle = "QPushButton{font-size:13px;}";

} // namespace

TrackWidgetWindow::TrackWidgetWindow(const QString& name, bool mode, QWidget* parent)
    : Gadget(name, false, parent), m_ui(new Ui::TrackWidgetWindow), m_mode(mode)
{
    // The File menu's actions, named so that the form connects them.
    auto* openAction = new QAction(tr("&Open"), this);
    openAction->setObjectName(QStringLiteral("action_openTrackFile"));
    auto* saveAsAction = new QAction(tr("Sa&ve as..."), this);
    saveAsAction->setObjectName(QStringLiteral("action_Save_as"));
    // setupUi matches slots to named children once, so both actions must already exist as children
    // of this widget and carry their names. An action made later, such as Save below, needs its
    // own connect.
    m_ui->setupUi(this);

    setStyleSheet(QLatin1String(kGadgetStyle));
    // Nearest makes the drawing report the distance of a track point rather than one between two
    // points. The document depends on this: addMarker and moveStart act only when a point lies
    // within a millimetre of the cursor.
    m_ui->widget->setInterpolation(TrackWidget::Nearest);
    m_ui->widget->trackPen.setWidth(5);
    // No document exists yet, so this takes the empty branch and gives the drawing, the name label
    // and the list their blank state.
    updateTrack();

    m_menuBar = new QMenuBar;
    m_menuBar->setStyleSheet(QLatin1String(kMenuBarStyle));
    m_ui->verticalLayout_2->setMenuBar(m_menuBar);
    QMenu* file = m_menuBar->addMenu(tr("&File"));
    file->setStyleSheet(QLatin1String(kMenuStyle));
    file->addAction(openAction);
    QAction* save = file->addAction(tr("&Save"));
    connect(save, &QAction::triggered, this, &TrackWidgetWindow::on_action_Save_triggered);
    file->addAction(saveAsAction);

    m_ui->centralWidget->setStyleSheet(QStringLiteral("QWidget{background:#242a2e;}"));
    const struct {
        QPushButton* button;
        const char* style;
        const char* icon;
    } buttons[] = {{m_ui->addMarker, kAddStyle, ":/images/trackwidget/add.png"},
                   {m_ui->moveMarker, kMarkerButtonStyle, ":/images/trackwidget/move.png"},
                   {m_ui->removeMarker, kMarkerButtonStyle, ":/images/trackwidget/remove.png"},
                   {m_ui->inverted, kTrackButtonStyle, ":/images/trackwidget/swap.png"},
                   {m_ui->moveStart, kTrackButtonStyle, ":/images/trackwidget/move_start.png"}};
    for (const auto& b : buttons) {
        // Both texts go into one call because a second setStyleSheet would replace the first
        // instead of adding to it.
        b.button->setStyleSheet(QLatin1String(b.style) + QLatin1String(kButtonFontStyle));
        b.button->setIcon(QIcon(QLatin1String(b.icon)));
        b.button->setIconSize(QSize(24, 24));
    }
    m_ui->label->setStyleSheet(QStringLiteral("QLabel {color:#6b6b6b;}"));
    m_ui->trackName->setStyleSheet(QStringLiteral("QLabel {color:#6b6b6b;}"));
    m_ui->icon->setStyleSheet(QStringLiteral("QLabel{ margin:2px;}"));
    m_ui->icon->setPixmap(QPixmap(QStringLiteral(":/images/trackwidget/sector_marker.png")));
    m_ui->listView->setStyleSheet(
        QStringLiteral("QListWidget{padding-left:30px; margin:0px;border:0px;background:#373f45;}"));

    // The buttons follow the document of the moment.
    connect(m_ui->inverted, &QPushButton::clicked, this, [this] {
        if (m_document)
            m_document->setOppositeDirection();
    });
    connect(m_ui->moveStart, &QPushButton::pressed, this, [this] {
        if (m_document)
            m_document->moveStart();
    });
    connect(m_ui->addMarker, &QPushButton::pressed, this, [this] {
        if (m_document)
            m_document->addMarker();
    });
    connect(m_ui->removeMarker, &QPushButton::pressed, this, &TrackWidgetWindow::removeMarker);
    // toggled fires on each change of the check state, in either direction, and moveMarker ignores
    // its argument. One change of state is therefore one move.
    connect(m_ui->moveMarker, &QPushButton::toggled, this, &TrackWidgetWindow::moveMarker);
    // Remembers where the selected marker lies. moveMarker needs this as its starting point,
    // because by then the cursor has gone on to the target.
    connect(m_ui->listView, &MarkerListWidget::selectionChanged, this,
            &TrackWidgetWindow::saveCursorPosition);
    connect(m_ui->listView, &QListWidget::itemDoubleClicked, this, &TrackWidgetWindow::selectItem);
    // The document answers with its own positionChanged, which is connected back to the drawing.
    // The exchange ends because setCursorPosition ignores a distance equal to the one it holds.
    connect(m_ui->widget, &TrackWidget::positionChanged, this, [this](double distance) {
        if (m_document)
            m_document->setCursorPosition(distance);
    });
    setEditingEnabled(false);
    // Must come after the menu bar is created, since setMode shows or hides it.
    setMode(mode);
}

TrackWidgetWindow::~TrackWidgetWindow()
{
    // The form object holds only pointers; the widgets are children of this gadget and go with it.
    // The document is a child as well and needs no delete here.
    delete m_ui;
    delete m_menuBar;
}

QStringList TrackWidgetWindow::getDefaultChannelPaths() const
{
    return {QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::pTyreFL")};
}

void TrackWidgetWindow::setMode(bool mode)
{
    m_mode = mode;
    m_ui->centralWidget->setVisible(mode);
    m_menuBar->setVisible(mode);
    m_ui->trackName->setVisible(mode);
}

void TrackWidgetWindow::setEditingEnabled(bool enabled)
{
    for (QPushButton* button :
         {m_ui->inverted, m_ui->moveStart, m_ui->moveMarker, m_ui->removeMarker, m_ui->addMarker})
        button->setEnabled(enabled);
}

// Makes the track follow the archive with index 0 alone: opening it loads the track file that
// belongs to its name, closing it empties the editor. Other indices reach the base class and leave
// the track as it is.
void TrackWidgetWindow::archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName)
{
    Gadget::archiveStatusUpdate(isOpen, archiveIndex, archiveName);
    if (archiveIndex != 0)
        return;
    if (isOpen)
        openFile(WorkspaceDataModel::trackFilePath(archiveName));
    else
        closeFile();
}

// Replaces the document by a new one read from the file. Editing is enabled only after a
// successful read; after a failure the method returns with the buttons as they were.
void TrackWidgetWindow::openFile(QString filename)
{
    // The replaced document stays connected until the event loop deletes it.
    if (m_document != nullptr)
        m_document->deleteLater();
    m_currentFile = filename;
    m_document = new GpxHandler(this);
    // The connections come before openGpx because it emits trackChanged during the call, and that
    // first signal is what fills the drawing, the name and the list.
    connect(m_document, &GpxHandler::trackChanged, this, &TrackWidgetWindow::updateTrack);
    connect(m_document, &GpxHandler::markersChanged, this, &TrackWidgetWindow::updateMarkers);
    connect(m_document, &GpxHandler::markersChanged, this, &TrackWidgetWindow::updateTrack);
    connect(m_document, &GpxHandler::positionChanged, m_ui->widget, &TrackWidget::setCurrentPosition);
    connect(m_document, &GpxHandler::positionChanged, m_ui->listView, &MarkerListWidget::setSelection);
    if (!m_document->openGpx(filename)) {
        CustomMessageBox box;
        box.critical(tr("Track editor"), tr("The track file cannot be opened"));
        return;
    }
    setEditingEnabled(true);
    // Must follow setEditingEnabled, which has just enabled this button with the others. Only a
    // loop can begin at another of its points; an open track keeps its start.
    m_ui->moveStart->setEnabled(m_document->isClosed());
}

void TrackWidgetWindow::closeFile()
{
    m_ui->widget->clearTrack();
    m_ui->listView->clear();
    m_ui->trackName->setText(QStringLiteral("-"));
    if (m_document != nullptr) {
        // setGpx emits trackChanged even when it refuses the text, so the still connected document
        // can fill the drawing again after the clearing above. That is why updateTrack runs once
        // more after the delete: with the pointer null it takes the empty branch.
        m_document->setGpx(QByteArray());
        delete m_document;
        m_document = nullptr;
        updateTrack();
    }
    setEditingEnabled(false);
}

// Copies the whole state of the document into the drawing. It runs twice for one trackChanged,
// since the document passes that signal on as markersChanged and both are connected here; a
// repeated run gives the same picture.
void TrackWidgetWindow::updateTrack()
{
    TrackWidget* drawing = m_ui->widget;
    drawing->clearExtraMarkers();
    if (m_document != nullptr) {
        drawing->setTrack(m_document->getBounds(), m_document->getPoints(), m_document->getMarkers(),
                          m_document->isClosed());
        m_ui->trackName->setText(m_document->trackName());
        return;
    }
    drawing->setTrack(QRectF(), {}, {}, true);
    m_ui->trackName->setText(QStringLiteral("-"));
    m_ui->listView->clear();
}

void TrackWidgetWindow::updateMarkers()
{
    if (m_document != nullptr)
        m_ui->listView->setMarkers(m_document->getMarkersWithDistance(), m_document->isClosed());
}

void TrackWidgetWindow::selectItem(QListWidgetItem* item)
{
    // The cursor is set in the document and not in the drawing, so that the document's
    // positionChanged moves the drawing and the list selection together.
    if (m_document != nullptr && item != nullptr)
        m_document->setCursorPosition(m_ui->listView->getDistanceAtRow(m_ui->listView->row(item)));
}

void TrackWidgetWindow::removeMarker()
{
    const QList<QListWidgetItem*> selected = m_ui->listView->selectedItems();
    if (m_document == nullptr || selected.isEmpty())
        return;
    bool ok = false;
    // The row carries its marker's distance as user data. A row whose data is not a number leaves
    // ok false, and nothing is removed.
    const double distance = selected.first()->data(Qt::UserRole).toDouble(&ok);
    if (ok)
        m_document->removeMarkerByDistance(distance);
}

// Moves a marker by removing it at its old distance and adding one at the cursor. Both document
// calls work at the document's cursor, so the cursor travels to the old place, back to the target
// and, if the add is refused, through the same round again.
void TrackWidgetWindow::moveMarker(bool)
{
    // Only a selected row moves: a cursor moved onto a point without marker
    // clears the selection and leaves a current row that does not count.
    if (m_document == nullptr || m_ui->listView->selectedItems().isEmpty())
        return;
    // Both distances are copied first. The cursor is about to be moved, and the signals of the
    // removal refill the list, whose selectionChanged can overwrite m_savedMarkerPosition.
    const double target = m_document->getCursorPosition();
    const double from = m_savedMarkerPosition;
    const int before = m_document->getMarkers().size();
    m_document->setCursorPosition(from);
    m_document->removeMarker();
    m_document->setCursorPosition(target);
    // The counts tell the outcome, as neither call returns one. With 4 markers, a removal gives 3;
    // if the add leaves 3 it was refused and the old marker is restored, and if it gives 4 the
    // move is done.
    const int removed = m_document->getMarkers().size();
    m_document->addMarker();
    // A refused add (no track point there, or a marker already) must not
    // lose the marker: it goes back where it was.
    if (removed < before && m_document->getMarkers().size() == removed) {
        m_document->setCursorPosition(from);
        m_document->addMarker();
        m_document->setCursorPosition(target);
    }
}

QString TrackWidgetWindow::askTrackToOpen(const QString& folder)
{
    return QFileDialog::getOpenFileName(this, tr("Open track"), folder, tr("Track file (*.gpx)"));
}

void TrackWidgetWindow::on_action_openTrackFile_triggered(bool)
{
    const QString folder =
        m_document != nullptr ? QFileInfo(m_currentFile).absolutePath() : QStringLiteral(".");
    const QString file = askTrackToOpen(folder);
    if (file.isEmpty())
        return;
    openFile(file);
    // The track takes its name from the file, up to the first dot: "north.short.gpx" gives
    // "north". This replaces the name read from the file's contents.
    if (m_document != nullptr)
        m_document->setTrackName(QFileInfo(file).baseName());
}

void TrackWidgetWindow::on_action_Open_triggered()
{
    const QString file = askTrackToOpen(QStringLiteral("."));
    if (!file.isEmpty())
        openFile(file);
}

// Requires an open document; both callers check that first.
void TrackWidgetWindow::saveTo(const QString& path)
{
    // Set before the write so that the new name is part of the saved text.
    m_document->setTrackName(QFileInfo(path).baseName());
    if (!m_document->saveGpx(path)) {
        CustomMessageBox box;
        box.critical(tr("Track editor"), tr("The track file cannot be saved"));
        return;
    }
    // `path` may refer to m_currentFile itself, which openFile assigns; openFile takes its
    // argument by value, so the text stays intact. After a save under another name, this also
    // makes later saves go to the new file.
    openFile(path);
    // Emitted last, when the file is complete on disk and can be read by whoever listens.
    emit saved();
}

void TrackWidgetWindow::on_action_Save_triggered(bool)
{
    if (m_document != nullptr)
        saveTo(m_currentFile);
}

void TrackWidgetWindow::on_action_Save_as_triggered(bool)
{
    if (m_document == nullptr)
        return;
    const QString file = QFileDialog::getSaveFileName(
        this, tr("Save track"), QFileInfo(m_currentFile).absolutePath(), tr("Track file (*.gpx)"));
    if (!file.isEmpty())
        saveTo(file);
}

// --- plug-in -----------------------------------------------------------------------

QString TrackWidgetPlugin::name() const
{
    return tr("Track editor");
}

QString TrackWidgetPlugin::className() const
{
    return QStringLiteral("TrackWidgetWindow");
}

QIcon TrackWidgetPlugin::icon() const
{
    return QIcon(QStringLiteral(":/images/Track_editor.png"));
}

QString TrackWidgetPlugin::toolTip() const
{
    return tr("Create a new track editor");
}

// `parent` serves only as a flag: a non-null one selects the editing panel. The gadget itself is
// created without a parent, so the caller must place it or delete it.
QWidget* TrackWidgetPlugin::createGadget(const QString& name, QWidget* parent)
{
    auto* editor = new TrackWidgetWindow(name, parent != nullptr, nullptr);
    connect(editor, &TrackWidgetWindow::saved, this, &TrackWidgetPlugin::trackSaved);
    return editor;
}
