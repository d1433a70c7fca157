// The "Telemetry Explorer" panel: the session group's catalogued channels
// under their descriptions, a search box, and drags and double-click requests
// towards the layouts and plots.
#ifndef GMLX_WORKSPACE_EXPLORER_H
#define GMLX_WORKSPACE_EXPLORER_H

#include "AppConstants.h"

#include <QByteArray>
#include <QModelIndex>
#include <QWidget>

class QButtonGroup;
class QToolButton;
class SearchLineEdit;
class WorkspaceDataModel;
class WorkspaceTreeView;

class WorkspaceExplorer : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceExplorer(QWidget* parent = nullptr);

    // Puts a filter model over `model` into the tree; called once.
    void setModel(WorkspaceDataModel* model);
    // Hands the vehicle identity to the filter model (after setModel).
    void setCarId(CarId_t id);
    void retranslateUi();

    // The configured hidden-channels access code, empty when none (or no
    // valid one) is set.
    static QString hiddenChannelsCode();

signals:
    void srcModelItemClicked(QModelIndex index);
    void itemDoubleClicked(QByteArray encodedData);
    void showProperties();

protected slots:
    void textFilterChanged();
    void filterContent();
    void workspaceOpened(bool isOpen);

protected:
    void changeEvent(QEvent* e) override;

private:
    WorkspaceTreeView* treeView;
    SearchLineEdit* searchLineEdit;
    QButtonGroup* sectionButtons;
    QToolButton* dataButton;
    QToolButton* derivedButton;
    QToolButton* userButton;
};

#endif
