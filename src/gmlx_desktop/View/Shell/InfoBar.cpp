/*
 * Keeps a grid of filter rows, one for each group of an open data archive, and turns the two
 * chosen event occurrences of a row into a time range sent by signal. The model's archive signal
 * adds and removes rows. A row's parts sit at the same index of several parallel lists, so slots
 * find their row by looking up the sender in one of them. Within a row changes run one way: start
 * event, start occurrence, end occurrences, apply button. At most one toggle per archive stays on
 * after a filter is applied.
 */
#include "View/Shell/InfoBar.h"

#include "Model/FwkText.h"
#include "Model/WorkspaceDataModel.h"

#include "fwkArchiveImpl.h"
#include "fwkList.h"
#include "fwkPath.h"
#include "fwkString.h"
#include "fwkStringList.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>

namespace {

// The occurrences of an event of a group, time and data in archive order.
bool readOccurrences(fwkWorkspaceManagerImpl* manager, int slot, const QString& groupPath,
                     const QString& eventName, fwkList<unsigned int>* times,
                     fwkList<unsigned long long>* data)
{
    // A null manager counts as a failed read. On success entry i of the time list and entry i of
    // the data list describe the same occurrence, which the refill relies on.
    return manager &&
           manager->getEventOccurrences(slot, FwkText::toFwk(groupPath).constData(),
                                        FwkText::toFwk(eventName).constData(), times, data, 0) == fwkOK;
}

void addOccurrence(QComboBox* combo, unsigned int time, unsigned long long data)
{
    // The visible text is the occurrence's data and the item's user data is its time. Searching by
    // text therefore matches data, while currentTime() reads the time; an occurrence with data 4
    // at time 92500 shows "4" and yields 92500.
    combo->addItem(QString::number(data), QVariant::fromValue<uint32_t>(time));
}

uint32_t currentTime(const QComboBox* combo)
{
    // An empty combo has index -1 and gives 0, the same value as an occurrence at time 0, so
    // callers that care check count() first.
    return combo->currentIndex() < 0 ? 0 : combo->currentData(Qt::UserRole).value<uint32_t>();
}

// Makes current the first item reading `text`; keeps the current one when
// there is none.
void selectText(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

} // namespace

InfoBar::InfoBar(WorkspaceDataModel* model, QWidget* parent) : QWidget(parent)
{
    setObjectName(tr("Information Bar"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    auto* box = new QHBoxLayout(this);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    box->addWidget(scroll, 0);
    auto* rows = new QWidget;
    scroll->setWidget(rows);
    // Lets the scroll area resize the inner widget with its layout, so that rows added later take
    // up room and can be scrolled to.
    scroll->setWidgetResizable(true);
    m_grid = new QGridLayout(rows);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_wksRef = model->getWksRef();
    // Rows are made and removed only in answer to this signal; nothing here scans the archives
    // that are already open.
    connect(model, &WorkspaceDataModel::archiveStatusChange, this, &InfoBar::archiveStatusChange);
}

void InfoBar::archiveStatusChange(bool isOpen, int archiveIndex)
{
    if (isOpen)
        addArchiveEntry(archiveIndex);
    else
        removeArchiveEntries(archiveIndex);
}

// Reads the groups below the data root for this archive and builds one row of widgets per group.
// Failing to get the root or the groups adds nothing, whereas a group whose event names cannot be
// read is skipped and the others still get their rows.
void InfoBar::addArchiveEntry(int archiveIndex)
{
    if (!m_wksRef)
        return;
    const QString fileName =
        QFileInfo(FwkText::fromFwkFile(m_wksRef->getDataArchiveFileName(archiveIndex))).fileName();
    fwkArchiveGroupImpl* root = m_wksRef->getRootItem(DATA_ARCHIVE);
    if (!root) {
        qDebug() << "InfoBar::addGroupEntry - Unable to get data archive root item";
        return;
    }
    fwkPath rootPath("", "::");
    const QByteArray rootText = QByteArray(root->getPath(&rootPath));
    fwkList<fwkArchiveGroupImpl*> groups;
    if (!m_wksRef->getGroups(rootText.constData(), &groups, 1, archiveIndex)) {
        qDebug() << "InfoBar::addGroupEntry - Unable to get groups";
        return;
    }
    for (int g = 0; g < groups.count(); ++g) {
        fwkArchiveGroupImpl* group = groups.at(g);
        fwkPath path("", "::");
        const QString groupPath = FwkText::fromFwk(group->getPath(&path));
        fwkStringList names(0);
        if (m_wksRef->getEventNames(archiveIndex, FwkText::toFwk(groupPath).constData(), &names) != fwkOK) {
            qDebug() << "InfoBar::addGroupEntry - Unable to get event list";
            continue;
        }
        QStringList eventNames;
        for (int i = 0; i < names.count(); ++i)
            eventNames << FwkText::fromFwk(names.at(i)->get(0));

        auto* toggle = new QPushButton(fileName, this);
        toggle->setCheckable(true);
        auto* label = new QLabel(FwkText::fromFwk(group->getName()), this);
        auto* startEvent = new QComboBox(this);
        auto* startData = new QComboBox(this);
        auto* endEvent = new QComboBox(this);
        auto* endData = new QComboBox(this);
        auto* apply = new QPushButton(this);
        apply->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
        startEvent->addItems(eventNames);
        endEvent->addItems(eventNames);

        // A grid layout's row count does not shrink when widgets are taken out, so a new row lands
        // below every earlier one. Grid row numbers therefore drift away from the list indices and
        // must not be used in their place.
        const int row = m_grid->rowCount();
        const QList<QWidget*> widgets{toggle, label, startEvent, startData, endEvent, endData, apply};
        for (int column = 0; column < widgets.size(); ++column)
            m_grid->addWidget(widgets.at(column), row, column);

        // The lists must be filled before the two updates below, because those find the row
        // through indexOf(). Each list gets exactly one entry, or the indices stop matching.
        m_toggles << toggle;
        m_groupLabels << label;
        m_slots << archiveIndex;
        m_groupPaths << groupPath;
        m_startEvents << startEvent;
        m_startData << startData;
        m_endEvents << endEvent;
        m_endData << endData;
        m_applyButtons << apply;
        // Start comes before end: the end list holds just the occurrences later than the current
        // start occurrence, so that one must already be selected.
        updateStartEventData(archiveIndex, groupPath);
        updateEndEventData(archiveIndex, groupPath);

        // Connected after the first fill, so that building the row does not run the handlers.
        onIndexChanged(startEvent, &InfoBar::startEventNameIndexChanged);
        onIndexChanged(endEvent, &InfoBar::endEventNameIndexChanged);
        connect(apply, &QPushButton::clicked, this, &InfoBar::applyFilter);
        connect(toggle, &QPushButton::clicked, this, &InfoBar::enableFilter);
        onIndexChanged(startData, &InfoBar::startEventDataChanged);
    }
}

// Adapts the index signal to slots that take a text; for index -1 the text is empty. The lambda
// holds a plain pointer to the combo, which is sound because the connection ends when the combo,
// its sender, is destroyed.
void InfoBar::onIndexChanged(QComboBox* combo, void (InfoBar::*slot)(const QString&))
{
    // The slot still sees the combo as sender().
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this, combo, slot](int index) { (this->*slot)(combo->itemText(index)); });
}

void InfoBar::removeArchiveEntries(int archiveIndex)
{
    // Searches afresh after each removal because the later rows move up. With slots 0, 1, 0 and
    // archive 0 closing, row 0 goes first, the list becomes 1, 0, then row 1 goes and the next
    // search gives -1.
    for (int row = m_slots.indexOf(archiveIndex); row >= 0; row = m_slots.indexOf(archiveIndex)) {
        const QList<QWidget*> widgets{m_toggles.at(row),     m_groupLabels.at(row), m_startEvents.at(row),
                                      m_startData.at(row),   m_endEvents.at(row),   m_endData.at(row),
                                      m_applyButtons.at(row)};
        for (QWidget* widget : widgets) {
            m_grid->removeWidget(widget);
            widget->hide();
            // Deletion waits for the event loop in case one of these widgets is still delivering a
            // signal; hiding it first keeps it from showing until then.
            widget->deleteLater();
        }
        m_toggles.removeAt(row);
        m_groupLabels.removeAt(row);
        m_slots.removeAt(row);
        m_groupPaths.removeAt(row);
        m_startEvents.removeAt(row);
        m_startData.removeAt(row);
        m_endEvents.removeAt(row);
        m_endData.removeAt(row);
        m_applyButtons.removeAt(row);
    }
}

void InfoBar::updateStartEventData(int archiveIndex, const QString& groupPath)
{
    refillOccurrences(archiveIndex, groupPath, false);
}

void InfoBar::updateEndEventData(int archiveIndex, const QString& groupPath)
{
    refillOccurrences(archiveIndex, groupPath, true);
}

// Shared refill for both ends of a row. An unknown row is ignored, and the read happens before the
// combo is cleared. With occurrences at 100, 200 and 300 and the start at 200, the end combo gets
// just 300, since an equal time is not later.
void InfoBar::refillOccurrences(int archiveIndex, const QString& groupPath, bool end)
{
    const int row = indexOf(archiveIndex, groupPath);
    if (row < 0)
        return;
    fwkList<unsigned int> times;
    fwkList<unsigned long long> data;
    const QComboBox* event = (end ? m_endEvents : m_startEvents).at(row);
    if (!readOccurrences(m_wksRef, archiveIndex, groupPath, event->currentText(), &times, &data)) {
        qDebug() << (end ? "InfoBar::endEventNameChanged() - m_wksRef->getEventData() returned an error"
                         : "InfoBar::startEventNameChanged() - m_wksRef->getEventData() returned an error");
        return;
    }
    QComboBox* combo = (end ? m_endData : m_startData).at(row);
    // Clearing the start combo and adding its first item both change its current index, so once
    // the row is connected startEventDataChanged() runs from here and brings the end combo in
    // line.
    combo->clear();
    // End occurrences are those after the start occurrence; none without one.
    const QComboBox* start = m_startData.at(row);
    if (!end || start->count() > 0) {
        const uint32_t startTime = end ? currentTime(start) : 0;
        for (int i = 0; i < times.count(); ++i) {
            if (!end || times.at(i) > startTime)
                addOccurrence(combo, times.at(i), data.at(i));
        }
    }
    // Without an end occurrence there is no range to apply. Only the end refill decides this, so
    // it has to follow each change of the start.
    if (end)
        m_applyButtons.at(row)->setEnabled(combo->count() > 0);
    combo->adjustSize();
}

void InfoBar::startEventNameIndexChanged(const QString&)
{
    const int row = m_startEvents.indexOf(qobject_cast<QComboBox*>(sender()));
    if (row >= 0)
        updateStartEventData(m_slots.at(row), m_groupPaths.at(row));
}

void InfoBar::endEventNameIndexChanged(const QString&)
{
    const int row = m_endEvents.indexOf(qobject_cast<QComboBox*>(sender()));
    if (row >= 0)
        updateEndEventData(m_slots.at(row), m_groupPaths.at(row));
}

// Refilling the end combo resets its selection, so the previous text is remembered and chosen
// again if it is still offered. If the new start lies at or after that occurrence, the first
// remaining one stays selected.
void InfoBar::startEventDataChanged(const QString&)
{
    const int row = m_startData.indexOf(qobject_cast<QComboBox*>(sender()));
    if (row < 0)
        return;
    QComboBox* end = m_endData.at(row);
    const QString previous = end->currentText();
    updateEndEventData(m_slots.at(row), m_groupPaths.at(row));
    selectText(end, previous);
}

int InfoBar::indexOf(int archiveIndex, const QString& groupPath) const
{
    for (int row = 0; row < m_slots.size(); ++row) {
        if (m_slots.at(row) == archiveIndex && m_groupPaths.at(row) == groupPath)
            return row;
    }
    return -1;
}

void InfoBar::applyFilter()
{
    const int row = m_applyButtons.indexOf(qobject_cast<QPushButton*>(sender()));
    if (row < 0)
        return;
    setFilter(row);
    // setChecked() does not emit clicked(), so enableFilter() does not run and the filter is not
    // sent twice.
    m_toggles.at(row)->setChecked(true);
}

// Sends the row's range and then switches off the other rows of the same archive, as one archive
// has one filter. With slots 0, 0, 1 and row 0 applied, row 1 is switched off and row 2 keeps its
// state.
void InfoBar::setFilter(int row)
{
    emit setFilterEvent(m_startEvents.at(row)->currentText(), m_startData.at(row)->currentText(),
                        m_endEvents.at(row)->currentText(), m_endData.at(row)->currentText(),
                        currentTime(m_startData.at(row)), currentTime(m_endData.at(row)), m_slots.at(row),
                        m_groupPaths.at(row));
    for (int other = 0; other < m_slots.size(); ++other) {
        if (other != row && m_slots.at(other) == m_slots.at(row))
            m_toggles.at(other)->setChecked(false);
    }
}

// The button has already flipped when this runs. Switching off sends empty names and a 0 to 0
// range for the row's archive and group; switching on without an end occurrence flips the button
// back and sends nothing.
void InfoBar::enableFilter(bool enabled)
{
    const int row = m_toggles.indexOf(qobject_cast<QPushButton*>(sender()));
    if (row < 0)
        return;
    if (!enabled) {
        emit setFilterEvent(QString(), QString(), QString(), QString(), 0, 0, m_slots.at(row),
                            m_groupPaths.at(row));
    } else if (m_endData.at(row)->count() > 0) {
        setFilter(row);
    } else {
        m_toggles.at(row)->setChecked(false);
    }
}

void InfoBar::setFilterParam(const QString& eventNameBegin, const QString& eventDataBegin,
                             const QString& eventNameEnd, const QString& eventDataEnd, int archiveIndex,
                             const QString& groupPath)
{
    const int row = indexOf(archiveIndex, groupPath);
    if (row < 0)
        return;
    // Name and data must both agree for the range to count as empty: LAP_TRIGGER 3 to LAP_TRIGGER
    // 3 is off, LAP_TRIGGER 3 to LAP_TRIGGER 4 is on.
    const bool active = eventNameBegin != eventNameEnd || eventDataBegin != eventDataEnd;
    m_toggles.at(row)->setChecked(active);
    if (!active)
        return;
    // Each change refills the occurrence combos after it before they are searched.
    selectText(m_startEvents.at(row), eventNameBegin);
    selectText(m_startData.at(row), eventDataBegin);
    selectText(m_endEvents.at(row), eventNameEnd);
    selectText(m_endData.at(row), eventDataEnd);
}

bool InfoBar::event(QEvent* e)
{
    const bool result = QWidget::event(e);
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    return result;
}

void InfoBar::retranslateUi()
{
    setObjectName(tr("Information Bar"));
}
