// The frameless "please wait" notice shown while the workspace switches to
// the one of another vehicle identity.
#ifndef GMLX_CHANGE_WORKSPACE_NOTIFICATION_H
#define GMLX_CHANGE_WORKSPACE_NOTIFICATION_H

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

class ChangeWorkspaceNotification : public QWidget {
    Q_OBJECT

public:
    explicit ChangeWorkspaceNotification(QWidget* parent);
    ~ChangeWorkspaceNotification() override;

    QString text() const { return m_text.text(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel m_icon;
    QLabel m_text;
    QHBoxLayout m_layout;
};

#endif
