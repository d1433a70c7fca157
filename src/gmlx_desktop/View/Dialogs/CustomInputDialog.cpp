/*
 * Two modal prompts, one for text and one for a number, that differ in layout and in how they
 * convert the result. Both hand their label and line edit to runInput, which fills them, runs the
 * dialog and reads the text back. The caller's `ok` is written on each run without a null check,
 * so it must point to a bool.
 */
#include "View/Dialogs/CustomInputDialog.h"

#include "View/Dialogs/StyledDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Sets the texts, runs the dialog modally and stores whether it was accepted;
// the line edit's text afterwards.
QString runInput(QDialog* dialog, QLabel* labelWidget, QLineEdit* edit, const QString& title,
                 const QString& label, const QString& text, bool* ok)
{
    labelWidget->setText(label);
    dialog->setWindowTitle(title);
    // Overwrites what an earlier run left in the field, so a reused dialog starts from the given
    // text.
    edit->setText(text);
    *ok = dialog->exec() == QDialog::Accepted;
    // The edit is a child of the dialog, which exec() only hides, so its text can still be read
    // here.
    return edit->text();
}

const QDialogButtonBox::StandardButtons kOkCancel = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;

} // namespace

CustomInputDialog::CustomInputDialog(QWidget* parent) : QDialog(parent)
{
    StyledDialog::styleDialog(this, 350, 150);
    m_label = StyledDialog::makeLabel(this);
    m_lineEdit = StyledDialog::makeLineEdit(this, "margin:0px;");
    auto* layout = new QVBoxLayout(this);
    // The last argument asks for the rejected signal to be connected too, which a row with Cancel
    // needs.
    QLayout* row = StyledDialog::makeButtonRow(this, kOkCancel, true);
    layout->addWidget(m_label);
    layout->addWidget(m_lineEdit);
    layout->addLayout(row);
}

CustomInputDialog::~CustomInputDialog() = default;

QString CustomInputDialog::getText(const QString& title, const QString& label, const QString& text, bool* ok)
{
    return runInput(this, m_label, m_lineEdit, title, label, text, ok);
}

CustomInputDialogDouble::CustomInputDialogDouble(QWidget* parent) : QDialog(parent)
{
    StyledDialog::styleDialog(this, 350, 120);
    m_label = StyledDialog::makeLabel(this, "background:transparent;");
    m_lineEdit = StyledDialog::makeLineEdit(this, "margin-left:10px;");
    auto* layout = new QVBoxLayout(this);
    // Created without a parent; addLayout below hands it to the dialog's layout, which then owns
    // it.
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(10, 10, 10, 10);
    fieldRow->addWidget(m_label);
    fieldRow->addWidget(m_lineEdit);
    QLayout* row = StyledDialog::makeButtonRow(this, kOkCancel, true);
    layout->addLayout(fieldRow);
    layout->addLayout(row);
}

CustomInputDialogDouble::~CustomInputDialogDouble() = default;

// The conversion follows the C locale whatever the user's language: "2.5" gives 2.5, but "1,5"
// gives 0. A typed 0 and an unreadable text look the same to the caller, and *ok does not tell
// them apart.
double CustomInputDialogDouble::getDouble(const QString& title, const QString& label, const QString& text,
                                          bool* ok)
{
    // toDouble gives 0 for a text that is no number.
    return runInput(this, m_label, m_lineEdit, title, label, text, ok).toDouble();
}
