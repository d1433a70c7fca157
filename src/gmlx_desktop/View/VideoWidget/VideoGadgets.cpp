#include "View/VideoWidget/VideoGadgets.h"

#include "View/Gadget/GadgetPlugins.h"
#include "View/VideoWidget/VideoWidget.h"

VideoPlugin::VideoPlugin(QObject* parent) : QObject(parent)
{
}

QString VideoPlugin::name() const
{
    return tr("Video player");
}

QString VideoPlugin::className() const
{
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
    auto* gadget = new VideoWidget(name, parent);
    emit signalVideoWidgetCreation(gadget);
    connect(gadget, &VideoGadget::signalDeletion, this, &VideoPlugin::signalVideoWidgetDeletion);
    return gadget;
}

void registerVideoGadgets()
{
    GadgetPlugins::registerFactory(
        QString::fromLatin1(VideoWidget::staticMetaObject.className()),
        [](QObject* parent, WorkspaceDataModel*) { return new VideoPlugin(parent); });
}
