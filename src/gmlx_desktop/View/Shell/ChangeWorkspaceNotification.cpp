#include "View/Shell/ChangeWorkspaceNotification.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>

ChangeWorkspaceNotification::ChangeWorkspaceNotification(QWidget* parent)
    : QWidget(parent), m_icon(this), m_text(this)
{
    setWindowIcon(QIcon(QStringLiteral(":images/empty.png")));
    m_icon.setPixmap(QPixmap(QStringLiteral(":images/hourglass_icon.png")));
    m_icon.setMaximumWidth(45);
    m_icon.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_text.setText(tr("Change of the workspace in progress, please wait..."));
    m_layout.addWidget(&m_icon);
    m_layout.addWidget(&m_text);
    setLayout(&m_layout);
    setMaximumHeight(80);
    setMaximumWidth(190);
    setWindowFlags(Qt::FramelessWindowHint);
}

// The labels and the layout are members: the layout must let go of them
// before they are destroyed, and the widget must let go of the layout.
ChangeWorkspaceNotification::~ChangeWorkspaceNotification()
{
    m_layout.removeWidget(&m_icon);
    m_layout.removeWidget(&m_text);
    m_icon.setParent(nullptr);
    m_text.setParent(nullptr);
}

void ChangeWorkspaceNotification::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_text.setText(tr("Change of the workspace in progress, please wait..."));
    QWidget::changeEvent(event);
}
