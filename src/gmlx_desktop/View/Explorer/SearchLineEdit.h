// The explorer's search box: a line edit with a lens on the left and a clear
// button on the right that shows while the box holds text.
#ifndef GMLX_SEARCH_LINE_EDIT_H
#define GMLX_SEARCH_LINE_EDIT_H

#include <QLineEdit>

class QToolButton;

class SearchLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit SearchLineEdit(QWidget* parent = nullptr);

    void retranslateUi();

protected slots:
    void updateClearButton(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* e) override;

private:
    QToolButton* searchButton;
    QToolButton* clearButton;
};

#endif
