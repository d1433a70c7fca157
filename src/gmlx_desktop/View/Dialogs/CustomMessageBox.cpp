#include "View/Dialogs/CustomMessageBox.h"

#include "View/Dialogs/StyledDialog.h"

#include <QDebug>
#include <QFontInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QSize kBoxSize(350, 160);
const QSize kLabelSize(320, 70);
// The smallest font, in pixels, that a long message shrinks to.
const int kSmallestPixels = 10;

// The label and button row of both boxes; returns the label.
QLabel* buildMessageBox(QDialog* dialog, QDialogButtonBox::StandardButtons buttons, bool connectRejected)
{
    StyledDialog::styleDialog(dialog, kBoxSize.width(), kBoxSize.height());
    QLabel* label = StyledDialog::makeLabel(dialog);
    label->setFixedSize(kLabelSize);
    label->setWordWrap(true);
    auto* layout = new QVBoxLayout(dialog);
    QLayout* row = StyledDialog::makeButtonRow(dialog, buttons, connectRejected);
    layout->addWidget(label);
    layout->addLayout(row);
    return label;
}

// Sets the texts and runs the dialog modally; its result.
int runMessage(QDialog* dialog, QLabel* label, const QString& title, const QString& text)
{
    dialog->setWindowTitle(title);
    label->setText(text);
    // A text that wraps to more lines than the label holds takes a smaller
    // font, down to kSmallestPixels; a text still too long makes the label,
    // and the box with it, taller. No line is cut.
    QFont font = dialog->font();
    label->setFont(font);
    int pixels = QFontInfo(font).pixelSize();
    while (label->heightForWidth(kLabelSize.width()) > kLabelSize.height() && pixels > kSmallestPixels) {
        font.setPixelSize(--pixels);
        label->setFont(font);
    }
    const int extra = qMax(0, label->heightForWidth(kLabelSize.width()) - kLabelSize.height());
    label->setFixedHeight(kLabelSize.height() + extra);
    dialog->setFixedHeight(kBoxSize.height() + extra);
    return dialog->exec();
}

} // namespace

CustomMessageBox::CustomMessageBox()
    : QDialog(nullptr), m_label(buildMessageBox(this, QDialogButtonBox::Ok, false))
{
}

CustomMessageBox::~CustomMessageBox() = default;

QMessageBox::StandardButton CustomMessageBox::critical(const QString& title, const QString& text)
{
    if (runMessage(this, m_label, title, text) != QDialog::Accepted) {
        qDebug() << "CustomMessageBox - QDialog Rejected";
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton CustomMessageBox::information(const QString& title, const QString& text)
{
    return critical(title, text);
}

QMessageBox::StandardButton CustomMessageBox::warning(const QString& title, const QString& text)
{
    return critical(title, text);
}

CustomMessageBoxYesNo::CustomMessageBoxYesNo()
    : QDialog(nullptr), m_label(buildMessageBox(this, QDialogButtonBox::Yes | QDialogButtonBox::No, true))
{
}

CustomMessageBoxYesNo::~CustomMessageBoxYesNo() = default;

QMessageBox::StandardButton CustomMessageBoxYesNo::critical(const QString& title, const QString& text)
{
    return runMessage(this, m_label, title, text) == QDialog::Accepted ? QMessageBox::Yes : QMessageBox::No;
}

QMessageBox::StandardButton CustomMessageBoxYesNo::information(const QString& title, const QString& text)
{
    return critical(title, text);
}

QMessageBox::StandardButton CustomMessageBoxYesNo::warning(const QString& title, const QString& text)
{
    return critical(title, text);
}
