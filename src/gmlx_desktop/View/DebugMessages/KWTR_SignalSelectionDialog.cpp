/*
 * Fills a list with the signal names of one message and turns the names the user picks back into
 * signals. Both ways of accepting, OK and a double click, append to the same result list before
 * they close the dialog, so the caller reads it after the modal run. Nothing empties that list, so
 * a dialog object serves one question.
 */
#include "View/DebugMessages/KWTR_SignalSelectionDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

KWTR_SignalSelectionDialog::KWTR_SignalSelectionDialog(QWidget* parent, Qt::WindowFlags flags,
                                                       KWTR_Message message)
    : QDialog(parent, flags)
{
    m_layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("Signals:"), this);

    m_listWidget = new QListWidget(this);
    m_listWidget->addItems(KWTR_MessageManager::getSignalsFromMessage(message));
    // Extended selection lets Ctrl and Shift pick several signals, which OK then returns together.
    m_listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_listWidget, &QListWidget::itemDoubleClicked, this,
            &KWTR_SignalSelectionDialog::onListWidgetDoubleClicked);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    // The slot stands between the button box and accept() because the selection must be checked
    // and stored before the dialog closes.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &KWTR_SignalSelectionDialog::onButtonBoxAccepted);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &KWTR_SignalSelectionDialog::onButtonBoxRejected);

    m_layout->addWidget(m_label);
    m_layout->addWidget(m_listWidget);
    m_layout->addWidget(m_buttonBox);

    setWindowTitle(KWTR_MessageManager::messageToString(message));
}

KWTR_SignalSelectionDialog::~KWTR_SignalSelectionDialog() = default;

QList<KWTR_Signal> KWTR_SignalSelectionDialog::getListOfSelectedSignals()
{
    return m_selectedSignals;
}

void KWTR_SignalSelectionDialog::onButtonBoxAccepted()
{
    // OK needs a selected current item, so the dialog never closes with nothing chosen.
    QListWidgetItem* current = m_listWidget->currentItem();
    if (current == nullptr || !current->isSelected()) {
        return;
    }
    const QList<QListWidgetItem*> selected = m_listWidget->selectedItems();
    for (QListWidgetItem* item : selected) {
        // The item text is the only link back to the signal, so the list must show names that
        // getSignalFromString understands.
        m_selectedSignals.append(KWTR_MessageManager::getSignalFromString(item->text()));
    }
    accept();
}

void KWTR_SignalSelectionDialog::onButtonBoxRejected()
{
    reject();
}

void KWTR_SignalSelectionDialog::onListWidgetDoubleClicked(QListWidgetItem* item)
{
    if (item == nullptr) {
        return;
    }
    // Takes just the double-clicked item, even if others are selected.
    m_selectedSignals.append(KWTR_MessageManager::getSignalFromString(item->text()));
    accept();
}
