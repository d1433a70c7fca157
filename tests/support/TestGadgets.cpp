/*
 * Records what callers push into the gadget so that a test can read it back, and supplies the
 * plug-in whose factory makes such gadgets. addChannelsToPlot turns workspace channels into
 * holders keyed by path; updateTime then samples each holder into m_values, which
 * unloadVisualizedData empties. A channel added after a time update therefore has no sample until
 * the next one.
 */
#include "TestGadgets.h"

#include "View/Gadget/DisplayChannelInfo.h"
#include "View/Gadget/GadgetPlugins.h"

#include "Model/WorkspaceChannel.h"

#include <QLabel>

namespace {

QStringList& defaultChannels()
{
    // One list serves the whole process: what one test sets stays for later gadgets until it is
    // replaced.
    static QStringList paths;
    return paths;
}

} // namespace

TestGadget::TestGadget(const QString& name, QWidget* parent) : Gadget(name, true, parent)
{
    m_propertyNames << QStringLiteral("caption") << QStringLiteral("scale") << QStringLiteral("showGrid");
}

void TestGadget::setDefaultChannels(const QStringList& paths)
{
    defaultChannels() = paths;
}

QStringList TestGadget::getDefaultChannelPaths() const
{
    return defaultChannels();
}

QString TestGadget::archiveLabelText() const
{
    return m_archiveLabel->text();
}

bool TestGadget::archiveLabelShown() const
{
    // isHidden() tells the label's own state; isVisible() would also be false while the gadget's
    // window is not shown.
    return !m_archiveLabel->isHidden();
}

void TestGadget::addChannelsToPlot(const QList<WorkspaceChannel*>& chList)
{
    // Logged before the filter below, so nulls and repeated channels stay in the record.
    m_addedLists.append(chList);
    for (WorkspaceChannel* node : chList) {
        // The insert happens inside this loop, so a path given twice in one list still gets a
        // single holder.
        if (node == nullptr || m_channels.contains(node->getPath()))
            continue;
        auto* channel = new DisplayChannelInfo(node, false, m_archiveIndex, this);
        connect(channel, &DisplayChannelInfo::dataChanged, this, [this]() { ++m_dataReloads; });
        m_channels.insert(channel->getPath(), channel);
        m_channelPaths.append(channel->getPath());
    }
}

void TestGadget::updateTime(double time, bool forceUpdate)
{
    Q_UNUSED(forceUpdate)
    ++m_timeUpdates;
    m_currentTime = time;
    for (auto it = m_channels.cbegin(); it != m_channels.cend(); ++it)
        m_values.insert(it.value(), it.value()->getSampleAtTime(time));
}

void TestGadget::updateTime(double time)
{
    updateTime(time, false);
}

void TestGadget::setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    // The mask keeps the index inside the two slots: 2 lands in slot 0 and 3 in slot 1, as in the
    // getters.
    m_filter[archiveIndex & 1] = {timeBegin, timeEnd};
}

void TestGadget::setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    m_visual[archiveIndex & 1] = {timeBegin, timeEnd};
}

void TestGadget::arrangeWidgets()
{
}

void TestGadget::unloadVisualizedData()
{
    // The holders stay in m_channels; value() gives 0 until the next updateTime.
    m_values.clear();
}

TestGadgetPlugin::TestGadgetPlugin(QObject* parent) : QObject(parent)
{
}

QString TestGadgetPlugin::name() const
{
    return QStringLiteral("Test gadget");
}

QString TestGadgetPlugin::className() const
{
    return QString::fromLatin1(TestGadget::staticMetaObject.className());
}

QIcon TestGadgetPlugin::icon() const
{
    return QIcon();
}

QString TestGadgetPlugin::toolTip() const
{
    return QStringLiteral("New test gadget");
}

QWidget* TestGadgetPlugin::createGadget(const QString& name, QWidget* parent)
{
    return new TestGadget(name, parent);
}

void TestGadgetPlugin::registerPlugin()
{
    GadgetPlugins::registerFactory(
        QString::fromLatin1(TestGadget::staticMetaObject.className()),
        [](QObject* parent, WorkspaceDataModel*) { return new TestGadgetPlugin(parent); });
}
