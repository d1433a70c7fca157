/*
 * Assembles the explorer panel and steers what its tree shows. Clicks and double clicks of the
 * tree are passed on as the panel's own signals, while search text and workspace changes end in
 * filterContent, which picks the tree's root index. setModel has to come first: setCarId and
 * filterContent find the filter model through the tree and give up with a debug line when there is
 * none.
 */
#include "View/Explorer/WorkspaceExplorer.h"

#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceFilterModel.h"
#include "Model/WorkspaceItem.h"
#include "View/Explorer/SearchLineEdit.h"
#include "View/Explorer/WorkspaceTreeView.h"

#include <QButtonGroup>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QRegExp>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* sectionButton(QWidget* parent, const char* icon)
{
    auto* button = new QToolButton(parent);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Checkable, because filterContent reads the chosen section from the checked state.
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    return button;
}

// Ten lowercase letters and digits.
bool isValidCode(const QString& code)
{
    // With the length fixed here, an empty string fails too, before the loop could let it through.
    if (code.size() != 10) {
        return false;
    }
    for (const QChar c : code) {
        // Compared against explicit ranges, since QChar's own letter and digit tests would also
        // accept characters outside ASCII.
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
              (c >= QLatin1Char('0') && c <= QLatin1Char('9')))) {
            return false;
        }
    }
    return true;
}

} // namespace

WorkspaceExplorer::WorkspaceExplorer(QWidget* parent) : QWidget(parent)
{
    setWindowIcon(QIcon(QStringLiteral(":images/empty.png")));
    // A colour in the item rule is painted over the colour a row carries (grey
    // while no archive is open): the rows take theirs from the view instead.
    setStyleSheet(
        QStringLiteral("WorkspaceExplorer{background:#242a2e;border:0px;}QToolButton{color:#bdbdbd;}"
                       "QTreeView{border:0px;color:#cfcfcf;}QTreeView::item{border:0px;}"
                       "QTreeView::item::selected{border:0px;background:#3daee9;color:#ffffff;}"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    setMinimumWidth(300);

    treeView = new WorkspaceTreeView(this);
    treeView->setStyleSheet(QStringLiteral("WorkspaceTreeView{background:#242a2e;border:10px;}"));
    searchLineEdit = new SearchLineEdit(this);

    sectionButtons = new QButtonGroup(this);
    // Exclusive, so checking one section button unchecks the others and filterContent can treat
    // "neither data nor derived" as user.
    sectionButtons->setExclusive(true);
    dataButton = sectionButton(this, ":dataarchive");
    derivedButton = sectionButton(this, ":derivedarchive");
    userButton = sectionButton(this, ":userarchive");
    // The checked state does not depend on visibility: filterContent still reads it after the
    // buttons are hidden below.
    dataButton->setChecked(true);
    sectionButtons->addButton(dataButton);
    sectionButtons->addButton(derivedButton);
    sectionButtons->addButton(userButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(treeView);
    layout->addWidget(searchLineEdit);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(dataButton);
    buttons->addWidget(derivedButton);
    buttons->addWidget(userButton);
    layout->addLayout(buttons);

    // The explorer always shows the data section.
    dataButton->hide();
    derivedButton->hide();
    userButton->hide();

    connect(treeView, &WorkspaceTreeView::srcModelItemClicked, this, &WorkspaceExplorer::srcModelItemClicked);
    connect(treeView, &WorkspaceTreeView::showProperties, this, &WorkspaceExplorer::showProperties);
    // qOverload is needed because the tree has a signal and a private slot of this name; this
    // picks the signal with the encoded payload.
    connect(treeView, qOverload<QByteArray>(&WorkspaceTreeView::itemDoubleClicked), this,
            &WorkspaceExplorer::itemDoubleClicked);
    connect(sectionButtons, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &WorkspaceExplorer::filterContent);
    connect(searchLineEdit, &QLineEdit::textChanged, this, &WorkspaceExplorer::textFilterChanged);
    retranslateUi();
}

// The view does not take ownership of its model, so the filter is a child of this panel and lives
// as long as it does. A workspace status change sent before this call is not seen, as the
// connections are made here.
void WorkspaceExplorer::setModel(WorkspaceDataModel* model)
{
    auto* filter = new WorkspaceFilterModel(this);
    filter->setSourceModel(model);
    treeView->setModel(filter);
    connect(model, &WorkspaceDataModel::workspaceStatusChange, this, &WorkspaceExplorer::workspaceOpened);
    // Rows that appear with an archive start out collapsed in a QTreeView, so the whole tree is
    // expanded on each archive status change.
    connect(model, &WorkspaceDataModel::archiveStatusChange, treeView, &QTreeView::expandAll);
    treeView->show();
}

void WorkspaceExplorer::setCarId(CarId_t id)
{
    auto* filter = qobject_cast<WorkspaceFilterModel*>(treeView->model());
    if (filter == nullptr) {
        qDebug() << "WorkspaceExplorer::setCarId() filterModel is NULL";
        return;
    }
    filter->enableCarSpecificChannels(id);
}

void WorkspaceExplorer::retranslateUi()
{
    setObjectName(tr("Telemetry Explorer"));
    dataButton->setText(tr("Data"));
    derivedButton->setText(tr("Derived"));
    userButton->setText(tr("User"));
    treeView->update();
}

// Qt sends LanguageChange when a translator is installed or removed; the texts set in code have to
// be fetched through tr() again.
void WorkspaceExplorer::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QWidget::changeEvent(e);
}

// Reads the settings on each call and keeps no copy. An unset code and a malformed one both come
// back empty, and textFilterChanged takes empty as "no code"; only the malformed one leaves a
// debug line.
QString WorkspaceExplorer::hiddenChannelsCode()
{
    QSettings settings(AppConstants::SETTINGS_FILE(), QSettings::IniFormat);
    settings.beginGroup(QString::fromLatin1(AppConstants::EXPLORER_GROUP));
    const QString code =
        settings.value(QString::fromLatin1(AppConstants::HIDDEN_CHANNELS_CODE_KEY)).toString();
    settings.endGroup();
    if (code.isEmpty()) {
        return QString();
    }
    if (!isValidCode(code)) {
        qDebug() << "WorkspaceExplorer - the hidden-channels code is not ten lowercase letters and digits, "
                    "ignored";
        return QString();
    }
    return code;
}

void WorkspaceExplorer::workspaceOpened(bool isOpen)
{
    if (isOpen) {
        filterContent();
        return;
    }
    // setChecked does not emit buttonClicked, so filterContent does not run here. The root is
    // reset by hand instead: an invalid index makes the view show the model from its top.
    dataButton->setChecked(true);
    treeView->setRootIndex(QModelIndex());
}

// Moves the tree's root to the group of the checked section. The lookup runs on the source model
// and the result is mapped through the filter, because the view accepts only indexes of its own
// model.
void WorkspaceExplorer::filterContent()
{
    auto* filter = qobject_cast<WorkspaceFilterModel*>(treeView->model());
    if (filter == nullptr) {
        qDebug() << "WorkspaceExplorer::filterContent() filterModel is NULL";
        return;
    }
    auto* data = qobject_cast<WorkspaceDataModel*>(filter->sourceModel());
    if (data == nullptr) {
        qDebug() << "WorkspaceExplorer::filterContent() wksModel is NULL";
        return;
    }
    if (dataButton->isChecked()) {
        const QModelIndex group =
            data->indexFromPath(QStringLiteral("/::SECTION_DATA::Orvane"), QModelIndex());
        // Without the group the tree keeps the root it has.
        if (!group.isValid()) {
            return;
        }
        const QModelIndex mapped = filter->mapFromSource(group);
        // The mapping is invalid while the filter rejects the group's row. Setting that as root
        // would show the model from its top, so the old root is left alone and only the expansion
        // follows.
        if (mapped.isValid()) {
            treeView->setRootIndex(mapped);
        }
        treeView->expandAll();
        return;
    }
    const bool derived = derivedButton->isChecked();
    const QList<QModelIndex> found = data->matchName(
        derived ? QStringLiteral("SECTION_DERIVED") : QStringLiteral("SECTION_USER"),
        derived ? WorkspaceItem::ITEM_DERIVED_ROOT : WorkspaceItem::ITEM_USER_ROOT, QModelIndex());
    // The section root must be unique: with no match, or with two, the tree is left as it is.
    if (found.size() != 1) {
        return;
    }
    treeView->setRootIndex(filter->mapFromSource(found.first()));
    treeView->expandAll();
}

void WorkspaceExplorer::textFilterChanged()
{
    const QString text = searchLineEdit->text();
    const QString code = hiddenChannelsCode();
    // The empty test comes first because an empty search box would otherwise equal an unset code
    // and switch the hidden channels on.
    if (!code.isEmpty() && text == code) {
        WorkspaceFilterModel::enableHiddenChannels();
        treeView->expandAll();
        // Leaves before the code itself could be set as a search pattern.
        return;
    }
    // Wildcard syntax: * stands for any run of characters and ? for exactly one, with case
    // ignored, so br*ke matches "Brake".
    const QRegExp pattern(text, Qt::CaseInsensitive, QRegExp::Wildcard);
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(treeView->model())) {
        proxy->setFilterRegExp(pattern);
        proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
        proxy->sort(0, Qt::AscendingOrder);
    }
    // A new pattern can remove or bring back the group row that serves as root, so the root is
    // looked up again after filtering.
    filterContent();
}
