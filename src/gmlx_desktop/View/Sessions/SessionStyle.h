// The dark look shared by the session dialogs.
#ifndef SESSIONSTYLE_H
#define SESSIONSTYLE_H

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QString>

namespace SessionStyle {

inline QString buttonStyle()
{
    return QStringLiteral("QPushButton{background:#34383c;border:0px;font-size:14px;}");
}

// Horizontal, not centred, each button flat and 95 x 30.
inline void styleButtons(QDialogButtonBox* box, QDialogButtonBox::StandardButtons buttons)
{
    box->setOrientation(Qt::Horizontal);
    box->setStandardButtons(buttons);
    box->setCenterButtons(false);
    const QList<QAbstractButton*> all = box->buttons();
    for (QAbstractButton* button : all) {
        button->setStyleSheet(buttonStyle());
        button->setFixedSize(95, 30);
    }
}

enum class RowBackground { Painted, FromItems };

// The style sheet of the archive list of a dialog: `view` is the widget's
// class name. A background in the item rule is painted over the colours an
// item carries; with FromItems the rows leave it to the view, whose
// background is the same, so that an item's own background shows.
inline QString archiveViewStyle(const char* view, RowBackground rows = RowBackground::Painted)
{
    const QString item = rows == RowBackground::Painted
                             ? QStringLiteral("%1::item{background:#373e44;color:#ffffff;text-align:left;}")
                             : QStringLiteral("%1::item{color:#ffffff;text-align:left;}");
    return (QStringLiteral("%1{background:#373e44;border:0px;font-size:14px;}") + item +
            QStringLiteral("%1::item:selected{background:#44b1ea;}"
                           "QHeaderView,QHeaderView::section {background:#34383c;font-weight:normal;"
                           "text-align:left;color:#ffffff;border:0px;}"))
        .arg(QLatin1String(view));
}

} // namespace SessionStyle

#endif
