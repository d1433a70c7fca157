/*
 * Builds a line edit with two tool buttons laid over it as plain children, outside any layout.
 * Each text change sets the visibility of the clear button, each resize places both buttons by
 * hand, and a language change rewrites the placeholder.
 */
#include "View/Explorer/SearchLineEdit.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

SearchLineEdit::SearchLineEdit(QWidget* parent)
    : QLineEdit(parent), searchButton(new QToolButton(this)), clearButton(new QToolButton(this))
{
    searchButton->setIcon(QIcon(QPixmap(QStringLiteral(":images/search_lens.png"))));
    searchButton->setCursor(Qt::ArrowCursor);
    searchButton->setStyleSheet(QStringLiteral("QToolButton { margin-top:3px;background:transparent;border: "
                                               "none; padding: 0px;padding-right:6px; padding-left:5px;}"));
    searchButton->show();

    clearButton->setIcon(QIcon(QPixmap(QStringLiteral(":images/close_button.png"))));
    clearButton->setCursor(Qt::ArrowCursor);
    clearButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    // The box starts empty and no textChanged has fired yet, so the hidden state is set by hand.
    clearButton->hide();
    connect(clearButton, &QToolButton::clicked, this, &QLineEdit::clear);
    connect(this, &QLineEdit::textChanged, this, &SearchLineEdit::updateClearButton);

    const int fw = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    setStyleSheet(QStringLiteral("QLineEdit { padding-right: %1px; } QLineEdit { padding-left: %2px; } ")
                      .arg(clearButton->sizeHint().width() + fw + 5)
                      .arg(searchButton->sizeHint().width() + 10));
    const QSize msz = minimumSizeHint();
    const int h = searchButton->sizeHint().height() + 2 * fw + 2;
    // The minimum is worked out while the sheet with the button paddings is in force. The sheet
    // set next replaces that one as a whole, but the minimum size stays.
    setMinimumSize(qMax(msz.width(), h), qMax(msz.height(), h));
    setStyleSheet(
        QStringLiteral("QLineEdit{background-color:#2d3337;color:#6b6b6b;border:0px;padding-left:20px;}"));
    retranslateUi();
}

void SearchLineEdit::retranslateUi()
{
    setPlaceholderText(tr("Search channel"));
}

void SearchLineEdit::updateClearButton(const QString& text)
{
    clearButton->setVisible(!text.isEmpty());
}

void SearchLineEdit::resizeEvent(QResizeEvent*)
{
    const QSize sz = searchButton->sizeHint();
    const int fw = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const QRect r = rect();
    // QRect::bottom() is top plus height minus one, hence the + 1. In a box 30 high, a button 20
    // high gets y = (29 + 1 - 20) / 2 = 5, which centres it.
    const int y = (r.bottom() + 1 - sz.height()) / 2;
    clearButton->move(r.right() - fw - sz.width(), y);
    searchButton->move(r.left(), y);
}

void SearchLineEdit::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
}
