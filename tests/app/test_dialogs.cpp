// The styled message and input dialogs, run modally offscreen.
#include "AppTestSupport.h"
#include "ModalDriver.h"
#include "View/Dialogs/CustomInputDialog.h"
#include "View/Dialogs/CustomMessageBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// How a test closes a dialog.
enum class Close { Accept, Reject, Escape, WindowClose };

// Looks through the dialog's whole widget tree for a button box. The result is null if there is no
// box or the box lacks that button. closeDialog and the tests use it unchecked, so ask only for a
// button the dialog really has.
QAbstractButton* boxButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    return box != nullptr ? box->button(which) : nullptr;
}

// Ends a running modal dialog the way a user would, so it must run while the dialog is open. The
// two button arguments matter to Accept and Reject alone; Escape and WindowClose ignore them.
void closeDialog(QWidget* dialog, Close how, QDialogButtonBox::StandardButton accept,
                 QDialogButtonBox::StandardButton reject)
{
    switch (how) {
    case Close::Accept:
        boxButton(dialog, accept)->click();
        break;
    case Close::Reject:
        boxButton(dialog, reject)->click();
        break;
    case Close::Escape:
        // QDialog turns the Escape key into reject(), so no button is clicked on this path.
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Close::WindowClose:
        // For a visible QDialog a close event also ends in reject(), which lets the blocked call
        // return.
        dialog->close();
        break;
    }
}

// The pixels of a picture that differ from its commonest colour: the ink of
// its text.
int inkPixels(const QImage& picture)
{
    // One fixed 32-bit format makes pixel() comparable across grabs. The alpha byte is masked off
    // below, so the ground colour has to come without alpha too.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb ground = AppTestSupport::groundColour(rgb);
    int ink = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            ink += (rgb.pixel(x, y) & RGB_MASK) != ground ? 1 : 0;
    return ink;
}

} // namespace

// addColumn and QFETCH carry Close through Qt's meta type system. The macro must stand at global
// scope, after the enum and outside the unnamed namespace.
Q_DECLARE_METATYPE(Close)

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void getTextReturnsTheTextAsTyped_data();
    void getTextReturnsTheTextAsTyped();
    void inputDialogsOpenWithTheTextAndButtonsAtTheRight();
    void messageBoxAlwaysAnswersOk_data();
    void messageBoxAlwaysAnswersOk();
    void yesNoBoxCountsEverythingButYesAsNo_data();
    void yesNoBoxCountsEverythingButYesAsNo();
    void longMessageWrapsInsideTheFixedBox();
    void longWordShowsWhole_data();
    void longWordShowsWhole();
    void getDoubleReturnsTheNumber_data();
    void getDoubleReturnsTheNumber();
    void looks();
};

// Escape has to count as a cancel, not as a third outcome.
void TestDialogs::getTextReturnsTheTextAsTyped_data()
{
    QTest::addColumn<Close>("how");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ok") << Close::Accept << true;
    QTest::newRow("cancel") << Close::Reject << false;
    QTest::newRow("escape") << Close::Escape << false;
}

// The typed text comes back even from a cancelled dialog, so a caller can tell a cancel from an
// accept by the ok flag alone.
void TestDialogs::getTextReturnsTheTextAsTyped()
{
    QFETCH(Close, how);
    QFETCH(bool, accepted);
    QWidget parent;
    CustomInputDialog dialog(&parent);
    QString seenTitle;
    QString seenLabel;
    // The hook is set before getText is called, because that call blocks until the dialog closes.
    // The lambda runs meanwhile and writes to locals of this function, which outlive the call.
    onNextModal([&](QWidget* modal) {
        seenTitle = modal->windowTitle();
        seenLabel = modal->findChild<QLabel*>()->text();
        auto* edit = modal->findChild<QLineEdit*>();
        // Selecting first makes the keys replace "Plot 1"; otherwise the typed text could be
        // joined to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Lap fast"));
        closeDialog(modal, how, QDialogButtonBox::Ok, QDialogButtonBox::Cancel);
    });
    // Starts as the opposite of the expected answer, so a dialog that never writes the flag fails
    // the comparison.
    bool ok = !accepted;
    const QString text =
        dialog.getText(QStringLiteral("Rename"), QStringLiteral("New name:"), QStringLiteral("Plot 1"), &ok);
    // The same text is expected in every row, the cancel and escape rows included.
    QCOMPARE(text, QStringLiteral("Lap fast"));
    QCOMPARE(ok, accepted);
    QCOMPARE(seenTitle, QStringLiteral("Rename"));
    QCOMPARE(seenLabel, QStringLiteral("New name:"));
    QCOMPARE(dialog.parentWidget(), &parent);
}

// Runs the same checks on both input dialogs: the initial text arrives unchanged in the line edit,
// and the buttons sit at the right.
void TestDialogs::inputDialogsOpenWithTheTextAndButtonsAtTheRight()
{
    CustomInputDialog textDialog(nullptr);
    CustomInputDialogDouble numberDialog(nullptr);
    for (QDialog* dialog : {static_cast<QDialog*>(&textDialog), static_cast<QDialog*>(&numberDialog)}) {
        QString shownText;
        int okRight = 0;
        int cancelRight = 0;
        onNextModal([&](QWidget* modal) {
            shownText = modal->findChild<QLineEdit*>()->text();
            auto* ok = boxButton(modal, QDialogButtonBox::Ok);
            auto* cancel = boxButton(modal, QDialogButtonBox::Cancel);
            // A button's own coordinates start at its left edge, so the point at its full width is
            // mapped into the dialog to get its right edge there. This is measured while the
            // dialog is open and laid out.
            okRight = ok->mapTo(modal, QPoint(ok->width(), 0)).x();
            cancelRight = cancel->mapTo(modal, QPoint(cancel->width(), 0)).x();
            boxButton(modal, QDialogButtonBox::Cancel)->click();
        });
        bool ok = true;
        // The loop holds plain QDialog pointers, but getText and getDouble belong to different
        // classes, so the call goes to the concrete object.
        if (dialog == &textDialog) {
            textDialog.getText(QStringLiteral("t"), QStringLiteral("l"), QStringLiteral("12.5"), &ok);
        } else {
            numberDialog.getDouble(QStringLiteral("t"), QStringLiteral("l"), QStringLiteral("12.5"), &ok);
        }
        // The number dialog too shows the string as it was passed, without reformatting it.
        QCOMPARE(shownText, QStringLiteral("12.5"));
        // Both buttons in the right half; the rightmost ends near the edge.
        QVERIFY2(qMin(okRight, cancelRight) > dialog->width() / 2, qPrintable(QString::number(okRight)));
        // Taking the larger edge leaves the order of Ok and Cancel open, as it depends on the
        // platform style. At the width of 350 that looks() expects, both edges must lie beyond 175
        // and the outer one at 330 or more.
        QVERIFY(qMax(okRight, cancelRight) >= dialog->width() - 20);
    }
}

// Operation 0 calls critical, 1 information and any other value warning. The logged column marks
// the rows that end in a rejection and so print a debug line.
void TestDialogs::messageBoxAlwaysAnswersOk_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<Close>("how");
    QTest::addColumn<bool>("logged");
    QTest::newRow("critical, ok") << 0 << Close::Accept << false;
    QTest::newRow("information, escape") << 1 << Close::Escape << true;
    QTest::newRow("warning, escape") << 2 << Close::Escape << true;
    QTest::newRow("warning, window closed") << 2 << Close::WindowClose << true;
}

// This box has nothing to refuse: Escape and closing the window still give Ok, and the rejection
// shows only in the log.
void TestDialogs::messageBoxAlwaysAnswersOk()
{
    QFETCH(int, operation);
    QFETCH(Close, how);
    QFETCH(bool, logged);
    CustomMessageBox box;
    QVERIFY(box.parentWidget() == nullptr);
    if (logged) {
        // Has to be registered before the dialog opens. Qt Test also fails the row if the message
        // never comes, so this checks the log as well as silencing it.
        QTest::ignoreMessage(QtDebugMsg, "CustomMessageBox - QDialog Rejected");
    }
    QString seenText;
    onNextModal([&](QWidget* modal) {
        seenText = modal->findChild<QLabel*>()->text();
        // Ok stands in both places because the box has no other button; no row here uses
        // Close::Reject.
        closeDialog(modal, how, QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    });
    const QString title = QStringLiteral("Error");
    const QString text = QStringLiteral("Workspace not found");
    // Just one branch is evaluated, so one dialog opens for the one hook set above.
    const QMessageBox::StandardButton answer = operation == 0   ? box.critical(title, text)
                                               : operation == 1 ? box.information(title, text)
                                                                : box.warning(title, text);
    QCOMPARE(answer, QMessageBox::Ok);
    QCOMPARE(seenText, text);
    QCOMPARE(box.windowTitle(), title);
}

// The expected button is kept as an int, a type that test columns take without a meta type
// declaration for the button enum.
void TestDialogs::yesNoBoxCountsEverythingButYesAsNo_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<Close>("how");
    QTest::addColumn<int>("expected");
    QTest::newRow("warning, yes") << 2 << Close::Accept << int(QMessageBox::Yes);
    QTest::newRow("warning, no") << 2 << Close::Reject << int(QMessageBox::No);
    QTest::newRow("warning, window closed") << 2 << Close::WindowClose << int(QMessageBox::No);
    QTest::newRow("critical, escape") << 0 << Close::Escape << int(QMessageBox::No);
    QTest::newRow("information, yes") << 1 << Close::Accept << int(QMessageBox::Yes);
}

// Yes needs a click on Yes. No, Escape and closing the window all give No, so a dismissed question
// never counts as consent.
void TestDialogs::yesNoBoxCountsEverythingButYesAsNo()
{
    QFETCH(int, operation);
    QFETCH(Close, how);
    QFETCH(int, expected);
    CustomMessageBoxYesNo box;
    onNextModal(
        [&](QWidget* modal) { closeDialog(modal, how, QDialogButtonBox::Yes, QDialogButtonBox::No); });
    const QString title = QStringLiteral("Question");
    const QString text = QStringLiteral("Save the layouts?");
    const QMessageBox::StandardButton answer = operation == 0   ? box.critical(title, text)
                                               : operation == 1 ? box.information(title, text)
                                                                : box.warning(title, text);
    QCOMPARE(int(answer), expected);
}

// The boxes have a fixed size, so a long text has to wrap within the label instead of widening the
// dialog.
void TestDialogs::longMessageWrapsInsideTheFixedBox()
{
    const QString text = QStringLiteral("The workspace could not be opened because a file that it names is "
                                        "missing from the data folder; check the folder in the settings.");
    CustomMessageBox box;
    CustomMessageBoxYesNo question;
    for (QDialog* dialog : {static_cast<QDialog*>(&box), static_cast<QDialog*>(&question)}) {
        QSize labelSize;
        QSize dialogSize;
        int lines = 0;
        onNextModal([&](QWidget* modal) {
            auto* label = modal->findChild<QLabel*>();
            labelSize = label->size();
            dialogSize = modal->size();
            // The height that the text needs at the label's width, divided by the line spacing,
            // gives the number of lines: 48 pixels at a spacing of 16 are 3.
            lines = label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
            // Return presses the default button. Which answer that gives is not checked here; the
            // dialog just has to close.
            QTest::keyClick(modal, Qt::Key_Return);
        });
        if (dialog == &box) {
            box.information(QStringLiteral("Notice"), text);
        } else {
            question.information(QStringLiteral("Notice"), text);
        }
        // The label's 320 pixels leave 30 of the dialog's 350 for the space at its sides.
        QCOMPARE(labelSize, QSize(320, 70));
        QCOMPARE(dialogSize, QSize(350, 160));
        QVERIFY2(lines >= 2, "the text is not wrapped");
    }
}

// Each text holds a long run without spaces, where wrapping between words cannot help.
void TestDialogs::longWordShowsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("file name in a sentence")
        << QStringLiteral("Unable to close telemetry archive "
                          "/home/driver/tracks/Valmora/"
                          "ValmoraQualifyingSessionThreeOfTheSecondVehicleWithDerivedChannels.hdf5");
    // 62 characters without a break: to fit on one line of a 320 pixel label, they would have to
    // average about 5 pixels each.
    QTest::newRow("one word") << QStringLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QTest::newRow("channel path") << QStringLiteral(
        "Channel /::SECTION_DATA::Orvane::100.000000Hz::NCM_DBG_MOT_TRQ_LS_FRONT_LEFT_AXLE not found");
}

// A word wider than the label, as a path is, breaks inside itself: every
// glyph of the text shows in the box, none is cut at the label's edge.
void TestDialogs::longWordShowsWhole()
{
    QFETCH(QString, text);
    CustomMessageBox box;
    CustomMessageBoxYesNo question;
    for (QDialog* dialog : {static_cast<QDialog*>(&box), static_cast<QDialog*>(&question)}) {
        int shown = 0;
        int whole = 0;
        int boxWidth = 0;
        onNextModal([&](QWidget* modal) {
            auto* label = modal->findChild<QLabel*>();
            // A grab holds just what lies inside the label, so a glyph cut at its edge loses ink.
            // Counting pixels makes the check independent of where the lines break.
            shown = inkPixels(label->grab().toImage());
            // The same text in the same font on one line with room for it.
            QLabel reference(text);
            // Font and style sheet must match the label's, or the two ink counts could not be
            // compared.
            reference.setFont(label->font());
            reference.setStyleSheet(label->styleSheet());
            // This label is never shown and has no layout to size it, so it takes its size hint,
            // which covers the whole unwrapped line.
            reference.resize(reference.sizeHint());
            whole = inkPixels(reference.grab().toImage());
            boxWidth = modal->width();
            // Saves one picture per row and dialog for viewing, such as long_word_one_word_ok.png
            // for the row "one word". The result of save() is ignored, so a failed write does not
            // fail the test.
            modal->grab().save(AppTestSupport::artifactPath(
                QStringLiteral("dialogs/long_word_%1_%2.png")
                    .arg(QString::fromLatin1(QTest::currentDataTag())
                             .replace(QLatin1Char(' '), QLatin1Char('_')))
                    .arg(dialog == &box ? QStringLiteral("ok") : QStringLiteral("yes_no"))));
            QTest::keyClick(modal, Qt::Key_Return);
        });
        if (dialog == &box)
            box.critical(QStringLiteral("Error"), text);
        else
            question.warning(QStringLiteral("Error"), text);
        QCOMPARE(boxWidth, 350);
        // Without this, a blank reference would let the next check pass with 0 >= 0. With 2000 ink
        // pixels in the reference, the box has to show at least 1900.
        QVERIFY(whole > 0);
        // Glyphs drawn at other sub-pixel places differ by a few pixels.
        QVERIFY2(shown >= whole * 0.95,
                 qPrintable(QStringLiteral("%1 of %2 ink pixels").arg(shown).arg(whole)));
    }
}

// An accepted text that is no number gives 0.0 with ok still true, so ok tells how the dialog was
// closed, not whether the input was valid. A cancelled dialog still returns its number.
void TestDialogs::getDoubleReturnsTheNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Close>("how");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("fraction") << "2.75" << Close::Accept << 2.75 << true;
    QTest::newRow("negative fraction") << "-2.75" << Close::Accept << -2.75 << true;
    QTest::newRow("no number") << "fast" << Close::Accept << 0.0 << true;
    QTest::newRow("cancelled") << "1.5" << Close::Reject << 1.5 << false;
}

void TestDialogs::getDoubleReturnsTheNumber()
{
    QFETCH(QString, text);
    QFETCH(Close, how);
    QFETCH(double, expected);
    QFETCH(bool, accepted);
    CustomInputDialogDouble dialog(nullptr);
    // Nothing is typed here: the text goes in as the initial value and is converted when the
    // dialog closes.
    onNextModal(
        [&](QWidget* modal) { closeDialog(modal, how, QDialogButtonBox::Ok, QDialogButtonBox::Cancel); });
    bool ok = !accepted;
    const double value = dialog.getDouble(QStringLiteral("Offset"), QStringLiteral("Seconds:"), text, &ok);
    // QCOMPARE allows doubles a small relative error, but against an expected 0.0 that leaves no
    // room, so "fast" must give exactly zero.
    QCOMPARE(value, expected);
    QCOMPARE(ok, accepted);
}

// The look of each dialog: size, label and line edit style, flat buttons.
void TestDialogs::looks()
{
    CustomInputDialog text(nullptr);
    CustomMessageBox box;
    CustomMessageBoxYesNo question;
    CustomInputDialogDouble number(nullptr);
    const QString label = QStringLiteral("QLabel{color:#ffffff;}");
    // The two line edits differ in their margin alone, which fills %1. Style sheets are compared
    // as plain strings, so even a change of order or spacing fails the test.
    const QString edit = QStringLiteral(
        "QLineEdit{background:#34383c;border:0px;color:#ffffff;font-size:14px;%1padding:0px;}");
    // What one dialog should look like; editStyle stays empty for the message boxes, which have no
    // line edit.
    struct Look {
        QDialog* dialog;
        QSize size;
        QString labelStyle;
        QString editStyle;
        int buttons;
    };
    const Look looks[] = {
        {&text, QSize(350, 150), label, edit.arg(QStringLiteral("margin:0px;")), 2},
        {&box, QSize(350, 160), label, QString(), 1},
        {&question, QSize(350, 160), label, QString(), 2},
        {&number, QSize(350, 120), QStringLiteral("QLabel{color:#ffffff;background:transparent;}"),
         edit.arg(QStringLiteral("margin-left:10px;")), 2},
    };
    for (const Look& look : looks) {
        QDialog* dialog = look.dialog;
        // Equal minimum and maximum sizes are what make a dialog fixed. They can be read without
        // opening it.
        QCOMPARE(dialog->minimumSize(), look.size);
        QCOMPARE(dialog->maximumSize(), look.size);
        QCOMPARE(dialog->styleSheet(), QStringLiteral("QDialog{background-color:#24292d;}"));
        QCOMPARE(dialog->findChild<QLabel*>()->styleSheet(), look.labelStyle);
        auto* lineEdit = dialog->findChild<QLineEdit*>();
        // A dialog without a line edit yields an empty string here, matching the empty editStyle
        // of its row.
        QCOMPARE(lineEdit != nullptr ? lineEdit->styleSheet() : QString(), look.editStyle);
        const QList<QAbstractButton*> buttons = dialog->findChild<QDialogButtonBox*>()->buttons();
        QCOMPARE(buttons.size(), look.buttons);
        for (QAbstractButton* button : buttons) {
            // The dialogs are never shown in this test, so the buttons must already have their
            // size once the dialog is constructed.
            QCOMPARE(button->size(), QSize(95, 30));
            QCOMPARE(
                button->styleSheet(),
                QStringLiteral("QPushButton{background:#34383c;border:0px;color:#ffffff;font-size:14px;}"));
        }
    }
}

// The moc output is included below because the class with Q_OBJECT is defined in a .cpp file, and
// its generated code needs that definition first.
ORVANE_QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
