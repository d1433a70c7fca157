/*
 * Builds the two kinds of video gadget and registers a plug-in factory for each.
 * registerVideoGadgets() has to run before the registry can offer them; a factory then creates its
 * plug-in and hooks up the creation and deletion signals. Later, createGadget() makes the widget,
 * announces it and relays its deletion signal.
 */
#include "View/VideoWidget/VideoGadgets.h"

#include "Model/WorkspaceDataModel.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Layouts/GadgetPluginSignals.h"
#include "View/Layouts/LayoutManager.h"
#include "View/VideoWidget/VideoWidget.h"
#include "View/VideoWidget/VideoWidgetOverlay.h"

VideoPlugin::VideoPlugin(QObject* parent) : QObject(parent)
{
}

QString VideoPlugin::name() const
{
    return tr("Video player");
}

QString VideoPlugin::className() const
{
    // Taken from the meta-object, as is the key in registerVideoGadgets(), so the two stay equal
    // if the class is renamed.
    return QString::fromLatin1(VideoWidget::staticMetaObject.className());
}

QIcon VideoPlugin::icon() const
{
    return QIcon(QStringLiteral(":video"));
}

QString VideoPlugin::toolTip() const
{
    return tr("Create a new Video player widget");
}

QWidget* VideoPlugin::createGadget(const QString& name, QWidget* parent)
{
    // With a non-empty name the constructor already tries to start the player. If that fails, the
    // gadget is still announced and returned here, and closes itself from a zero timer afterwards.
    auto* gadget = new VideoWidget(name, parent);
    emit signalVideoWidgetCreation(gadget);
    connect(gadget, &VideoWidget::signalDeletion, this, &VideoPlugin::signalVideoWidgetDeletion);
    return gadget;
}

VideoOverlayPlugin::VideoOverlayPlugin(WorkspaceDataModel* model, QObject* parent)
    : QObject(parent), m_model(model)
{
}

QString VideoOverlayPlugin::name() const
{
    return tr("Overlaid Video player");
}

QString VideoOverlayPlugin::className() const
{
    return QString::fromLatin1(VideoWidgetOverlay::staticMetaObject.className());
}

QIcon VideoOverlayPlugin::icon() const
{
    return QIcon(QStringLiteral(":video_info"));
}

QString VideoOverlayPlugin::toolTip() const
{
    return tr("Create a new Overlay Video player widget");
}

QWidget* VideoOverlayPlugin::createGadget(const QString& name, QWidget* parent)
{
    auto* gadget = new VideoWidgetOverlay(name, parent);
    // The plug-in's own parent is meant, not the widget passed as parent, hence this->parent().
    // Under any other kind of parent the gadget is made without lap updates.
    if (auto* manager = qobject_cast<LayoutManager*>(this->parent()))
        connect(manager, &LayoutManager::lapChanged, gadget, &VideoWidgetOverlay::lapChangedSlot);
    // The model is bound before the creation signal, so that listeners receive a gadget that
    // already has its model and reference. With a null model these steps are skipped.
    if (m_model) {
        gadget->setModel(m_model);
        gadget->setRef(m_model->getWksRef());
        connect(m_model, &WorkspaceDataModel::archiveStatusChange, gadget,
                qOverload<bool, int>(&VideoWidgetOverlay::updateData));
    }
    emit signalVideoWidgetCreation(gadget);
    connect(gadget, &VideoWidget::signalDeletion, this, &VideoOverlayPlugin::signalVideoWidgetDeletion);
    return gadget;
}

void registerVideoGadgets()
{
    GadgetPlugins::registerFactory(QString::fromLatin1(VideoWidget::staticMetaObject.className()),
                                   [](QObject* parent, WorkspaceDataModel*) {
                                       auto* plugin = new VideoPlugin(parent);
                                       // Connected before the plug-in is handed out, so that its
                                       // first creation signal is not missed.
                                       GadgetPluginSignals::connectVideoGadgets(
                                           plugin, &VideoPlugin::signalVideoWidgetCreation,
                                           &VideoPlugin::signalVideoWidgetDeletion);
                                       return plugin;
                                   });
    GadgetPlugins::registerFactory(QString::fromLatin1(VideoWidgetOverlay::staticMetaObject.className()),
                                   [](QObject* parent, WorkspaceDataModel* model) {
                                       // Unlike the plain player's factory, this one passes on the
                                       // model it is given, which createGadget() needs for
                                       // binding.
                                       auto* plugin = new VideoOverlayPlugin(model, parent);
                                       GadgetPluginSignals::connectVideoGadgets(
                                           plugin, &VideoOverlayPlugin::signalVideoWidgetCreation,
                                           &VideoOverlayPlugin::signalVideoWidgetDeletion);
                                       return plugin;
                                   });
}
