#include "View/Dialogs/CustomMessageBox.h"

#include "View/Dialogs/StyledDialog.h"

#include <QDebug>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QtMath>

namespace {

const QSize kBoxSize(350, 160);
const QSize kLabelSize(320, 70);
// The smallest font, in pixels, that a long message shrinks to.
const int kSmallestPixels = 10;

// A word-wrapped label whose plain text also breaks inside a word wider than
// the label (a path, for one), where QLabel would cut it at the edge.
class MessageLabel : public QLabel {
public:
    explicit MessageLabel(QWidget* parent) : QLabel(parent) {}

    int heightForWidth(int width) const override
    {
        if (!wrapsAnywhere())
            return QLabel::heightForWidth(width);
        const QMargins margins = contentsMargins();
        const int frame = 2 * margin();
        QTextLayout lines;
        return qCeil(layOut(&lines, width - margins.left() - margins.right() - frame)) + margins.top() +
               margins.bottom() + frame;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!wrapsAnywhere()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        drawFrame(&painter);
        const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        QTextLayout lines;
        const qreal height = layOut(&lines, room.width());
        qreal top = room.top();
        if (alignment() & Qt::AlignBottom)
            top = room.bottom() + 1 - height;
        else if (alignment() & Qt::AlignVCenter)
            top = room.top() + (room.height() - height) / 2;
        painter.setPen(palette().color(foregroundRole()));
        lines.draw(&painter, QPointF(room.left(), top));
    }

private:
    bool wrapsAnywhere() const
    {
        return wordWrap() && (textFormat() == Qt::PlainText ||
                              (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text())));
    }

    // Lays the text out in lines of `width`; the height they take.
    qreal layOut(QTextLayout* lines, int width) const
    {
        QString shown = text();
        shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
        lines->setText(shown);
        lines->setFont(font());
        QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) &
                           Qt::AlignHorizontal_Mask);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        lines->setTextOption(option);
        qreal height = 0;
        lines->beginLayout();
        for (QTextLine line = lines->createLine(); line.isValid(); line = lines->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        lines->endLayout();
        return height;
    }
};

// The label and button row of both boxes; returns the label.
QLabel* buildMessageBox(QDialog* dialog, QDialogButtonBox::StandardButtons buttons, bool connectRejected)
{
    StyledDialog::styleDialog(dialog, kBoxSize.width(), kBoxSize.height());
    QLabel* label = StyledDialog::styleLabel(new MessageLabel(dialog));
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
