/*
 * Adds two plug-in factories to the gadget registry on construction and removes them under the
 * same names on destruction. Each factory passes the given parent to a new plug-in and ignores the
 * data model.
 */
#include "InstrumentKinds.h"

#include "View/Gadget/GadgetPlugins.h"
#include "View/Widget/InstrumentPlugins.h"

const char* const InstrumentKindsLeftOut::kCarStatus = "Widget_Car_Status";
const char* const InstrumentKindsLeftOut::kVpi = "Widget_VPI";

InstrumentKindsLeftOut::InstrumentKindsLeftOut()
{
    GadgetPlugins::registerFactory(QLatin1String(kCarStatus), [](QObject* parent, WorkspaceDataModel*) {
        return new CarStatusPlugin(parent);
    });
    GadgetPlugins::registerFactory(
        QLatin1String(kVpi), [](QObject* parent, WorkspaceDataModel*) { return new VpiPlugin(parent); });
}

InstrumentKindsLeftOut::~InstrumentKindsLeftOut()
{
    GadgetPlugins::unregisterFactory(QLatin1String(kCarStatus));
    GadgetPlugins::unregisterFactory(QLatin1String(kVpi));
}
