// The dark look shared by the application's small message and input dialogs.
#ifndef STYLEDDIALOG_H
#define STYLEDDIALOG_H

#include <QDialogButtonBox>

class QDialog;
class QLabel;
class QLayout;
class QLineEdit;

namespace StyledDialog {

// Window icon, fixed size and background of a dialog.
void styleDialog(QDialog* dialog, int width, int height);

// Gives `label` the white text style; `extraStyle` is added inside the rule.
QLabel* styleLabel(QLabel* label, const char* extraStyle = "");

// A new label of the dialog in that style.
QLabel* makeLabel(QDialog* dialog, const char* extraStyle = "");

// A line edit on the dark field; `margin` is the rule's margin declaration.
QLineEdit* makeLineEdit(QDialog* dialog, const char* margin);

// The right-aligned button row: an expanding spacer, then a horizontal button
// box with `buttons` styled flat. accepted() accepts the dialog, rejected()
// rejects it when `connectRejected` is set.
QLayout* makeButtonRow(QDialog* dialog, QDialogButtonBox::StandardButtons buttons, bool connectRejected);

} // namespace StyledDialog

#endif
