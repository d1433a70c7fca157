// The program's menus and actions as a user reaches them on the main window
// main() builds, the language change, the units picked in the settings
// dialog, the reference lap chosen through its dialog, "Save workspace" and
// "Open Workspace...".
#ifndef ORVANE_PROGRAM_ACTIONS_H
#define ORVANE_PROGRAM_ACTIONS_H

#include "ModalDriver.h"

#include "View/Layouts/LayoutManager.h"
#include "View/Sessions/ReferenceLapSelector.h"
#include "View/Shell/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

inline QAction* findAction(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions)
        if (action->text() == text)
            return action;
    return nullptr;
}

inline QMenu* menu(const MainWindow& window, const QString& title)
{
    QAction* entry = findAction(window.menuBar()->actions(), title);
    return entry != nullptr ? entry->menu() : nullptr;
}

inline QAction* dataAction(const MainWindow& window, const QString& text)
{
    return findAction(menu(window, QStringLiteral("&Data"))->actions(), text);
}

// Switches the interface language through the window's slot, reached by its
// signature as a connection reaches it, and lets the change reach every
// widget (the language-change events are posted).
inline void changeLanguage(MainWindow& window, const QString& language)
{
    QVERIFY(QMetaObject::invokeMethod(&window, "setLanguage", Q_ARG(QString, language)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// "Settings...", each unit box named in `units` ("distanceBox",
// "temperatureBox", "pressureBox") set to its unit as the user picks it, and
// Ok.
inline void changeUnits(MainWindow& window, const QMap<QString, QString>& units)
{
    bool picked = true;
    onNextModal([&picked, units](QWidget* modal) {
        for (auto unit = units.begin(); unit != units.end(); ++unit) {
            auto* box = modal->findChild<QComboBox*>(unit.key());
            const int index = box != nullptr ? box->findText(unit.value()) : -1;
            picked = picked && index >= 0;
            if (index >= 0)
                box->setCurrentIndex(index);
        }
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QMenu* settings = menu(window, QStringLiteral("&Settings"));
    QAction* entry =
        settings != nullptr ? findAction(settings->actions(), QStringLiteral("Settings...")) : nullptr;
    QVERIFY(entry != nullptr && entry->isEnabled());
    entry->trigger();
    QVERIFY(picked);
}

// "Open reference lap" and a double click on lap `lap` of the session;
// `afterPick` runs once the lap is picked, before the window loads it.
inline void chooseReferenceLap(MainWindow& window, const QString& fileName, int lap,
                               const std::function<void()>& afterPick = {})
{
    bool found = false;
    onNextModal([&found, fileName, lap, afterPick](QWidget* modal) {
        auto* tree = modal->findChild<QTreeWidget*>();
        for (int i = 0; tree != nullptr && i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* archive = tree->topLevelItem(i);
            for (int k = 0; archive->text(0) == fileName && k < archive->childCount() && !found; ++k) {
                if (archive->child(k)->text(ReferenceLapSelector::BestLap) == QString::number(lap)) {
                    found = true;
                    emit tree->itemDoubleClicked(archive->child(k), 0);
                }
            }
        }
        if (!found)
            qobject_cast<QDialog*>(modal)->reject();
        else if (afterPick)
            afterPick();
    });
    QAction* reference = dataAction(window, QStringLiteral("Open reference lap"));
    QVERIFY(reference != nullptr && reference->isEnabled());
    reference->trigger();
    QVERIFY(found);
}

// "Save workspace" pressed; the title of the box that answers it ("Save
// workspace" when the save went well), empty when the action is not usable.
inline QString saveWorkspace(MainWindow& window)
{
    QAction* save = findAction(window.layoutManager()->managerActions(), QStringLiteral("Save workspace"));
    if (save == nullptr || !save->isEnabled())
        return QString();
    QString box;
    onNextModal([&box](QWidget* modal) {
        box = modal->windowTitle();
        modal->close();
    });
    save->trigger();
    return box;
}

// "Open Workspace..." and `path` chosen in its file dialog.
inline void openWorkspace(MainWindow& window, const QString& path)
{
    QAction* open = nullptr;
    for (QAction* action : window.findChildren<QAction*>())
        if (action->text() == QLatin1String("&Open Workspace..."))
            open = action;
    QVERIFY(open != nullptr && open->isEnabled());
    chooseInNextFileDialog(path);
    open->trigger();
    QCoreApplication::processEvents();
}

#endif
