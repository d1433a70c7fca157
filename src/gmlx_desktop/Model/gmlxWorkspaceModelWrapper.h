// The channel node of the workspace tree as the user sees it: display name,
// sample values and unit text in the user's measurement units, and the text
// labels of enumerated values, which can depend on the vehicle.
#ifndef GMLX_WORKSPACE_MODEL_WRAPPER_H
#define GMLX_WORKSPACE_MODEL_WRAPPER_H

#include "AppConstants.h"
#include "Model/WorkspaceChannel.h"

#include <QString>

class GMLXChannel : public WorkspaceChannel {
    Q_OBJECT

public:
    GMLXChannel(fwkWorkspaceManagerImpl* manager, TreeItem* parent, const QString& path);

    // Re-reads the unit settings ("measureUnits" of the settings file).
    void updateUnits();

    // The archive name, with the "_LS" word of a debug message shown under the
    // message's name and, for a structural item, without its "@" characters.
    QString getName() const override;
    // The unit text of the values convertSample returns.
    virtual QString getUnit() const;
    // A sample in the user's units; no settings read. Unit, value and label
    // follow the archive name of the item at the node's path as it is now.
    double convertSample(double value) const;
    // A value in the user's units back in the channel's own: the inverse of
    // convertSample.
    double unconvertSample(double value) const;
    // The display text of one sample value (the enumeration label where the
    // channel has one).
    QString getLabel(double value, CarId_t carId) const;
    // The "trackLength" of the session stored in archive slot archiveIndex;
    // -1 when there is none.
    qreal getTrackLength(int archiveIndex) const;

private:
    // What a channel measures, as far as unit conversion goes.
    enum Quantity {
        QUANTITY_OTHER,
        QUANTITY_DISTANCE,
        QUANTITY_ACCELERATION,
        QUANTITY_SPEED,
        QUANTITY_TEMPERATURE,
        QUANTITY_PRESSURE,
        QUANTITY_ANGLE,
        QUANTITY_ANGULAR_RATE
    };

    // What the channel of the node's current archive name measures; looked
    // up on every call, so nothing outlives the workspace or its items.
    Quantity quantity() const;

    // Distance, pressure and temperature unit settings.
    QString m_distanceUnit;
    QString m_pressureUnit;
    QString m_temperatureUnit;
};

#endif
