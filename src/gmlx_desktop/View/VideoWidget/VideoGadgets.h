// The video gadgets' plug-ins and their registration with the gadget
// registry.
#ifndef GMLX_VIDEO_GADGETS_H
#define GMLX_VIDEO_GADGETS_H

#include "View/Gadget/CustomGadgetInterface.h"

#include <QObject>

class VideoWidget;
class WorkspaceDataModel;

// "Video player": makes VideoWidget.
class VideoPlugin : public QObject, public CustomGadgetInterface {
    Q_OBJECT
    Q_INTERFACES(CustomGadgetInterface)

public:
    explicit VideoPlugin(QObject* parent);

    QString name() const override;
    QString className() const override;
    QIcon icon() const override;
    QString toolTip() const override;
    // The gadget is created as a child of the given parent, which then deletes it in the usual Qt
    // way.
    QWidget* createGadget(const QString& name, QWidget* parent) override;

signals:
    void signalVideoWidgetCreation(VideoWidget* gadget);
    // Can arrive twice for one gadget, since VideoWidget emits its signal in close() and again in
    // its destructor. Receivers must tolerate the repeat, and the second time the object is
    // already being destroyed.
    void signalVideoWidgetDeletion(VideoWidget* gadget);

public slots:
    void onVideoWidgetDeletion(VideoWidget* gadget) { emit signalVideoWidgetDeletion(gadget); }
};

// "Overlaid Video player": makes VideoWidgetOverlay, tied to the layout
// manager's laps and the data model's archive changes.
class VideoOverlayPlugin : public QObject, public CustomGadgetInterface {
    Q_OBJECT
    Q_INTERFACES(CustomGadgetInterface)

public:
    VideoOverlayPlugin(WorkspaceDataModel* model, QObject* parent);

    QString name() const override;
    QString className() const override;
    QIcon icon() const override;
    QString toolTip() const override;
    QWidget* createGadget(const QString& name, QWidget* parent) override;
    // Reaches only gadgets created afterwards; existing ones keep the model they were given.
    void setModel(WorkspaceDataModel* model) { m_model = model; }

signals:
    void signalVideoWidgetCreation(VideoWidget* gadget);
    void signalVideoWidgetDeletion(VideoWidget* gadget);

public slots:
    void onVideoWidgetDeletion(VideoWidget* gadget) { emit signalVideoWidgetDeletion(gadget); }

private:
    // May be null, and is not deleted by the plug-in.
    WorkspaceDataModel* m_model;
};

// Creates no plug-in or gadget itself: the factories it registers run later, when called.
void registerVideoGadgets();

#endif
