// The name prompt of layouts and gadgets: the styled input dialog, asked again
// after a taken name or one a workspace path cannot hold.
#ifndef GMLX_NAME_DIALOG_H
#define GMLX_NAME_DIALOG_H

#include <QString>
#include <QStringList>

class QWidget;

struct NamePrompt {
    QString title;
    QString label;
    // The text the dialog offers, each time it opens.
    QString proposal;
    // Names in use, compared case-sensitively.
    QStringList taken;
    // The critical box after a taken name; "%1" in the text is the name.
    QString conflictTitle;
    QString conflictText;
};

namespace NameDialog {

// `name` when it is free; otherwise (empty or taken) the dialog, until a free
// name is confirmed. A typed name holding "::" is asked again; `name` is not
// checked for it. Empty when the dialog was cancelled or an empty text was
// confirmed.
QString ask(QWidget* parent, const NamePrompt& prompt, QString name = QString());

} // namespace NameDialog

#endif
