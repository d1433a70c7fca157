/*
 * Lets the user rename a layout by double-clicking the tab bar, unless double clicks have been
 * switched off. The switch travels from the tab widget's slot through its own signal to the bar.
 * An accepted name travels the other way, from the bar's textChanged out through the widget's
 * signal of the same name.
 */
#include "View/Layouts/LayoutTabWidget.h"

#include "View/Dialogs/NameDialog.h"

#include <QMouseEvent>

LayoutTabBar::LayoutTabBar(QWidget* parent) : QTabBar(parent)
{
}

void LayoutTabBar::onDisableTabLayoutDoubleClick(bool disable)
{
    m_doubleClickDisabled = disable;
}

void LayoutTabBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_doubleClickDisabled) {
        event->ignore();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The current tab is renamed, not one looked up from the click position; a negative index
    // means the bar has no tabs.
    const int current = currentIndex();
    if (current < 0)
        return;
    NamePrompt prompt;
    prompt.title = tr("Change Name");
    prompt.label = tr("Insert New Layout Name");
    prompt.proposal = tabText(current);
    for (int i = 0; i < count(); ++i)
        if (i != current)
            prompt.taken.append(tabText(i));
    prompt.conflictTitle = tr("Change Name Error");
    prompt.conflictText = tr("A layout with name %1 already exists, enter a differet name");
    const QString name = NameDialog::ask(this, prompt);
    if (name.isEmpty())
        return;
    setTabText(current, name);
    emit textChanged(current, name);
}

LayoutTabWidget::LayoutTabWidget(QWidget* parent) : QTabWidget(parent), m_bar(new LayoutTabBar(nullptr))
{
    // The bar was made without a parent and passes to this widget here, which has to happen before
    // the first tab is added.
    setTabBar(m_bar);
    setTabsClosable(false);
    connect(m_bar, &LayoutTabBar::textChanged, this, &LayoutTabWidget::textChanged);
    connect(this, &LayoutTabWidget::disableTabLayoutDoubleClick, m_bar,
            &LayoutTabBar::onDisableTabLayoutDoubleClick);
}

void LayoutTabWidget::onDisableTabLayoutDoubleClick(bool disable)
{
    emit disableTabLayoutDoubleClick(disable);
}
