/*
 * Sets process-wide Qt state: menu and meta-type handling in one call, identity, resources and
 * gadget families in another.
 */
#include "View/Shell/ProgramSetup.h"

#include "AppConstants.h"
#include "View/Shell/GadgetFamilies.h"

#include <QCoreApplication>
#include <QMetaType>

// Q_INIT_RESOURCE declares the resource's initialiser, which lives in the
// global namespace.
static void initResources()
{
    Q_INIT_RESOURCE(gmlx_desktop);
}

void prepareProgram()
{
    // Affects only menu bars created afterwards.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar, true);
    // Queued signals can then carry this type.
    qRegisterMetaType<DataSetType_t>("DataSetType_t");
}

void setUpProgram()
{
    // A default-constructed QSettings locates its store by these names, so renaming orphans
    // settings saved that way.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("orvane.example"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvane Telemetry"));
    initResources();
    registerGadgetFamilies();
}

QString programTitle()
{
    return QStringLiteral("Orvane Telemetry");
}
