/*
 * Builds the parts of a small fixed-size dark dialog, each widget carrying its own style sheet.
 * The make functions create their widget as a child of the dialog, so Qt deletes it with the
 * dialog, but the caller still has to place it in a layout.
 */
#include "View/Dialogs/StyledDialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace StyledDialog {

void styleDialog(QDialog* dialog, int width, int height)
{
    dialog->setWindowIcon(QIcon(QStringLiteral(":images/empty.png")));
    dialog->setFixedSize(width, height);
    dialog->setStyleSheet(QStringLiteral("QDialog{background-color:#24292d;}"));
}

QLabel* styleLabel(QLabel* label, const char* extraStyle)
{
    // An `extraStyle` of "font-size:14px;" gives "QLabel{color:#ffffff;font-size:14px;}".
    label->setStyleSheet(QStringLiteral("QLabel{color:#ffffff;%1}").arg(QLatin1String(extraStyle)));
    return label;
}

QLabel* makeLabel(QDialog* dialog, const char* extraStyle)
{
    return styleLabel(new QLabel(dialog), extraStyle);
}

QLineEdit* makeLineEdit(QDialog* dialog, const char* margin)
{
    auto* edit = new QLineEdit(dialog);
    // `margin` lands directly before "padding:0px;", so a non-empty one must end with a semicolon.
    edit->setStyleSheet(
        QStringLiteral("QLineEdit{background:#34383c;border:0px;color:#ffffff;font-size:14px;%1padding:0px;}")
            .arg(QLatin1String(margin)));
    return edit;
}

QLayout* makeButtonRow(QDialog* dialog, QDialogButtonBox::StandardButtons buttons, bool connectRejected)
{
    auto* buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(buttons);
    buttonBox->setCenterButtons(false);
    // The buttons exist only once setStandardButtons() has run, so styling has to come after it.
    const QList<QAbstractButton*> boxButtons = buttonBox->buttons();
    for (QAbstractButton* button : boxButtons) {
        button->setStyleSheet(
            QStringLiteral("QPushButton{background:#34383c;border:0px;color:#ffffff;font-size:14px;}"));
        button->setFixedSize(95, 30);
    }
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    if (connectRejected) {
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    }
    // The row has no parent yet; the caller's layout takes it over when it is added there.
    auto* row = new QHBoxLayout;
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(buttonBox);
    return row;
}

} // namespace StyledDialog
