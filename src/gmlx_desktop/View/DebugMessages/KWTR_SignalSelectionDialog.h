// Modal dialog that asks which signals of one debug message to plot.
#ifndef KWTR_SIGNALSELECTIONDIALOG_H
#define KWTR_SIGNALSELECTIONDIALOG_H

#include "View/KWTR_MessageManager.h"

#include <QDialog>
#include <QList>

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QVBoxLayout;

class KWTR_SignalSelectionDialog : public QDialog {
    Q_OBJECT

public:
    KWTR_SignalSelectionDialog(QWidget* parent, Qt::WindowFlags flags, KWTR_Message message);
    ~KWTR_SignalSelectionDialog() override;

    // The signals chosen when the dialog was accepted; empty otherwise.
    QList<KWTR_Signal> getListOfSelectedSignals();

private slots:
    void onButtonBoxAccepted();
    void onButtonBoxRejected();
    void onListWidgetDoubleClicked(QListWidgetItem* item);

private:
    QVBoxLayout* m_layout;
    QLabel* m_label;
    QListWidget* m_listWidget;
    QDialogButtonBox* m_buttonBox;
    QList<KWTR_Signal> m_selectedSignals;
};

#endif
