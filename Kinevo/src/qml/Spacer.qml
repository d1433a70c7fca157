import QtQuick 2.0
import QtQuick.Layouts 1.3

// Asks a row layout for all its free width.
Item {
    Layout.fillWidth: true
}
