// A stand-in for the layout manager as layout areas and gadgets see it: it
// answers their questions from plain members and records their requests.
#ifndef ORVANE_GADGET_TEST_HOST_H
#define ORVANE_GADGET_TEST_HOST_H

#include "TestGadgets.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Gadget/LayoutHost.h"

#include <QList>
#include <QPair>
#include <QWidget>

// Tests set the answers beforehand and read the records afterwards. Plot names, lap filters and
// the data set type go out as stored, while gadget and graph requests are logged in call order and
// auto-saves are counted. A gadget request can also build a real TestGadget and put it into the
// area under test, so one call shows both what was asked and what the area did with it.
class GadgetTestHost : public QWidget, public LayoutHost {
    Q_OBJECT

public:
    QStringList plotNames;
    LapFilter filters[2];
    bool filterSet[2] = {false, false};
    int dataSetType = 0;
    // newGadget makes test gadgets in `area` while set, nothing otherwise.
    bool makeGadgets = true;
    GraphicArea* area = nullptr;
    QList<QPair<QString, QString>> newGadgetCalls;
    // Plain pointers: the host deletes none of these gadgets, so an entry is usable only while its
    // gadget lives.
    QList<TestGadget*> made;
    QList<QPair<fwkArchiveHierarchicalItemImpl*, QString>> graphCalls;
    int autoSaves = 0;

    QStringList getPlotNames() const override { return plotNames; }

    AbstractGadget* newGadget(const QString& gadgetClassName, QString graphName, bool) override
    {
        // Logged before the makeGadgets check, so a refused request still appears here while
        // `made` does not grow.
        newGadgetCalls.append({gadgetClassName, graphName});
        if (!makeGadgets)
            return nullptr;
        // An empty graph name falls back to the class name.
        auto* gadget = new TestGadget(graphName.isEmpty() ? gadgetClassName : graphName, nullptr);
        made.append(gadget);
        if (area != nullptr)
            area->addGadget(gadget, QIcon(), true);
        return gadget;
    }

    bool plotGraphWithGivenInfo(fwkArchiveHierarchicalItemImpl* graphInfo, const QString& graphName) override
    {
        graphCalls.append({graphInfo, graphName});
        return true;
    }

    bool currentLapFilter(int archiveIndex, LapFilter* filter) const override
    {
        // archiveIndex must be 0 or 1, the extent of both arrays. Without a set filter, *filter
        // stays untouched and only the result tells.
        if (!filterSet[archiveIndex])
            return false;
        *filter = filters[archiveIndex];
        return true;
    }

    int currentDataSetType() const override { return dataSetType; }

public slots:
    void autoSaveLayout() { ++autoSaves; }
};

#endif
