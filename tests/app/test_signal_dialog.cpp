// Signal selection dialog, driven offscreen as a user would.
#include "AppTestSupport.h"
#include "View/DebugMessages/KWTR_SignalSelectionDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Drives the signal selection dialog through its own widgets, with synthetic clicks and keys on
// the list and the button box, and then checks visibility, result code and returned signals. The
// helpers find widgets by type and items by text, so the tests choose by name and expect numeric
// signal values. A dialog has to be shown before it is clicked, because click positions come from
// the laid-out list. No state is shared between tests: each builds its dialogs on the stack.
QListWidget* listOf(QDialog& dialog)
{
    return dialog.findChild<QListWidget*>();
}

// A name that is missing or listed twice gives nullptr, which the click helpers turn into a test
// failure.
QListWidgetItem* itemNamed(QDialog& dialog, const QString& name)
{
    const QList<QListWidgetItem*> items = listOf(dialog)->findItems(name, Qt::MatchExactly);
    return items.size() == 1 ? items.first() : nullptr;
}

void clickItem(QDialog& dialog, const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QListWidget* list = listOf(dialog);
    QListWidgetItem* item = itemNamed(dialog, name);
    // A failing QVERIFY2 returns from this helper only; the test is marked failed but its body
    // runs on.
    QVERIFY2(item != nullptr, qPrintable(name));
    // visualItemRect() is in viewport coordinates, so an item scrolled out of sight would have its
    // centre outside the viewport and the click would miss. The viewport is also the click's
    // target, as the widget that takes the mouse.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(item).center());
}

void doubleClickItem(QDialog& dialog, const QString& name)
{
    QListWidget* list = listOf(dialog);
    QListWidgetItem* item = itemNamed(dialog, name);
    QVERIFY2(item != nullptr, qPrintable(name));
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    // A real double click: press and release, then the double-click press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QPushButton* button(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
    return dialog.findChild<QDialogButtonBox*>()->button(which);
}

QStringList listedNames(QDialog& dialog)
{
    QStringList names;
    QListWidget* list = listOf(dialog);
    for (int i = 0; i < list->count(); ++i) {
        names.append(list->item(i)->text());
    }
    return names;
}

} // namespace

class TestSignalDialog : public QObject {
    Q_OBJECT

private slots:
    void builtForAMessage();
    void builtForNoMessage();
    void okReturnsTheSelectedSignals();
    void okWithoutASelectedCurrentItemStaysOpen();
    void doubleClickReturnsOnlyThatSignal();
    void cancelEscapeAndCloseReturnNothing_data();
    void cancelEscapeAndCloseReturnNothing();
    void execReturnsAcceptedWithTheChoice();
};

void TestSignalDialog::builtForAMessage()
{
    QWidget parent;
    KWTR_SignalSelectionDialog dialog(&parent, Qt::Dialog, static_cast<KWTR_Message>(19));
    QCOMPARE(dialog.parentWidget(), &parent);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("HVS_STATUS"));
    QCOMPARE(dialog.findChild<QLabel*>()->text(), QStringLiteral("Signals:"));
    QCOMPARE(listedNames(dialog), KWTR_MessageManager::getSignalsFromMessage(static_cast<KWTR_Message>(19)));
    // Fixed names at both ends keep the comparison with the message manager from passing on two
    // lists that are wrong in the same way.
    QCOMPARE(listedNames(dialog).first(), QStringLiteral("EmergencySwitch"));
    QCOMPARE(listedNames(dialog).last(), QStringLiteral("INTERNAL_FAULT"));
    // Extended selection is what makes the Ctrl and Shift clicks of the later tests work.
    QCOMPARE(listOf(dialog)->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(dialog.getListOfSelectedSignals().isEmpty());

    KWTR_SignalSelectionDialog msg2(nullptr, Qt::Dialog, static_cast<KWTR_Message>(7));
    QCOMPARE(listedNames(msg2).mid(0, 2), (QStringList{"Rod1ActPos", "Rod2ActPos"}));
}

void TestSignalDialog::builtForNoMessage()
{
    KWTR_SignalSelectionDialog dialog(nullptr, Qt::Dialog, DBG_MSG_NOT_A_MESSAGE);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.windowTitle().isEmpty());
    QCOMPARE(listOf(dialog)->count(), 0);
    QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QTest::mouseClick(button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // A dialog's result starts out as Rejected, so it is the visibility check that shows Cancel at
    // work.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestSignalDialog::okReturnsTheSelectedSignals()
{
    KWTR_SignalSelectionDialog dialog(nullptr, Qt::Dialog, static_cast<KWTR_Message>(7));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    clickItem(dialog, QStringLiteral("Rod2ActPos"));
    clickItem(dialog, QStringLiteral("Rod4ActPos"), Qt::ControlModifier);
    QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QList<KWTR_Signal> chosen = dialog.getListOfSelectedSignals();
    // The order of the selected items is not relied on, so the values are sorted before the
    // comparison.
    std::sort(chosen.begin(), chosen.end());
    QCOMPARE(chosen, (QList<KWTR_Signal>{static_cast<KWTR_Signal>(86), static_cast<KWTR_Signal>(88)}));

    // Shift selects a run in list order.
    KWTR_SignalSelectionDialog run(nullptr, Qt::Dialog, static_cast<KWTR_Message>(19));
    run.show();
    QVERIFY(QTest::qWaitForWindowExposed(&run));
    clickItem(run, QStringLiteral("HV_CIRCUIT_ALERT"));
    // Shift takes everything from the item clicked before to this one, both included: two clicks
    // give the four signals 199 to 202.
    clickItem(run, QStringLiteral("SW_Ver"), Qt::ShiftModifier);
    QTest::mouseClick(button(run, QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(run.result(), int(QDialog::Accepted));
    chosen = run.getListOfSelectedSignals();
    std::sort(chosen.begin(), chosen.end());
    QCOMPARE(chosen, (QList<KWTR_Signal>{static_cast<KWTR_Signal>(199), static_cast<KWTR_Signal>(200),
                                         static_cast<KWTR_Signal>(201), static_cast<KWTR_Signal>(202)}));
}

// Accepting needs a current item that is also selected. The test goes through no current item, a
// current item that is not selected, and one that is both; OK closes the dialog only in the last
// case.
void TestSignalDialog::okWithoutASelectedCurrentItemStaysOpen()
{
    KWTR_SignalSelectionDialog dialog(nullptr, Qt::Dialog, static_cast<KWTR_Message>(7));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // Nothing current yet.
    QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(dialog.isVisible());

    // Ctrl-click the selected item: it stays current, unselected.
    clickItem(dialog, QStringLiteral("Rod3ActPos"));
    clickItem(dialog, QStringLiteral("Rod3ActPos"), Qt::ControlModifier);
    QCOMPARE(listOf(dialog)->currentItem(), itemNamed(dialog, QStringLiteral("Rod3ActPos")));
    QVERIFY(listOf(dialog)->selectedItems().isEmpty());
    QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.getListOfSelectedSignals().isEmpty());

    // A click on an item makes OK work again.
    clickItem(dialog, QStringLiteral("Clutch1Temp"));
    QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.getListOfSelectedSignals(), QList<KWTR_Signal>{static_cast<KWTR_Signal>(93)});
}

void TestSignalDialog::doubleClickReturnsOnlyThatSignal()
{
    KWTR_SignalSelectionDialog dialog(nullptr, Qt::Dialog, static_cast<KWTR_Message>(19));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    clickItem(dialog, QStringLiteral("Serial_Nr"));
    // Ctrl-double-click SW_Ver: its first click adds it to the selection.
    QListWidget* list = listOf(dialog);
    clickItem(dialog, QStringLiteral("SW_Ver"), Qt::ControlModifier);
    // Serial_Nr and SW_Ver are both selected here, so getting 202 alone below shows that the
    // double click narrows the choice to its own item.
    QCOMPARE(list->selectedItems().size(), 2);
    const QPoint at = list->visualItemRect(itemNamed(dialog, QStringLiteral("SW_Ver"))).center();
    // Only the double-click event is sent, since clickItem() has already done the first press and
    // release.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.getListOfSelectedSignals(), QList<KWTR_Signal>{static_cast<KWTR_Signal>(202)});

    KWTR_SignalSelectionDialog plain(nullptr, Qt::Dialog, static_cast<KWTR_Message>(11));
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    doubleClickItem(plain, QStringLiteral("IonAbsTdc"));
    QCOMPARE(plain.result(), int(QDialog::Accepted));
    QCOMPARE(plain.getListOfSelectedSignals(), QList<KWTR_Signal>{static_cast<KWTR_Signal>(118)});
}

void TestSignalDialog::cancelEscapeAndCloseReturnNothing_data()
{
    // The number picks the branch in the test: 0 presses Cancel, 1 sends Escape, 2 falls to the
    // last branch and closes the window.
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close the window") << 2;
}

void TestSignalDialog::cancelEscapeAndCloseReturnNothing()
{
    QFETCH(int, how);
    KWTR_SignalSelectionDialog dialog(nullptr, Qt::Dialog, static_cast<KWTR_Message>(0));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Two items are selected first, so the empty list at the end shows that leaving discards a
    // choice, and not that there was none.
    clickItem(dialog, QStringLiteral("FR_dx"));
    clickItem(dialog, QStringLiteral("RL_dx"), Qt::ControlModifier);
    if (how == 0) {
        QTest::mouseClick(button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    } else if (how == 1) {
        // The list does not use Escape, so the key goes on to its parent, where QDialog rejects.
        QTest::keyClick(listOf(dialog), Qt::Key_Escape);
    } else {
        // QDialog's close event calls reject() on a visible dialog.
        dialog.close();
    }
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.getListOfSelectedSignals().isEmpty());
}

void TestSignalDialog::execReturnsAcceptedWithTheChoice()
{
    // The callers' way: exec() on the stack, then read the choice.
    KWTR_SignalSelectionDialog dialog(nullptr, Qt::Dialog, static_cast<KWTR_Message>(4));
    bool driven = false;
    // exec() blocks, so the user's part is queued before it; the zero timer fires once exec() runs
    // its event loop. With the dialog as context, the call is dropped if the dialog dies first.
    QTimer::singleShot(0, &dialog, [&]() {
        driven = QTest::qWaitForWindowExposed(&dialog);
        clickItem(dialog, QStringLiteral("ActMod_trqInr"));
        QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        if (dialog.isVisible()) {
            dialog.reject(); // never leave exec() hanging
        }
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(driven);
    QCOMPARE(dialog.getListOfSelectedSignals(), QList<KWTR_Signal>{static_cast<KWTR_Signal>(64)});

    KWTR_SignalSelectionDialog cancelled(nullptr, Qt::Dialog, static_cast<KWTR_Message>(4));
    QTimer::singleShot(0, &cancelled, [&]() {
        clickItem(cancelled, QStringLiteral("CoVeh_trqDes"));
        QTest::mouseClick(button(cancelled, QDialogButtonBox::Cancel), Qt::LeftButton);
        if (cancelled.isVisible()) {
            // The fallback gives the opposite of the expected result, as reject() does above, so a
            // button that does not close the dialog ends in a failed comparison and not in a hang.
            cancelled.accept();
        }
    });
    QCOMPARE(cancelled.exec(), int(QDialog::Rejected));
    QVERIFY(cancelled.getListOfSelectedSignals().isEmpty());
}

ORVANE_QTEST_MAIN(TestSignalDialog)
#include "test_signal_dialog.moc"
