import QtQuick 2.0
import QtQuick.Layouts 1.3

Rectangle {
    id: topBar
    color: "#3d3e40"

    function setDriver(name) { driver.text = name }
    function setCircuit(name) { circuit.text = name }
    function setTime(val) { time.text = val }
    function setDate(val) { date.text = val }
    // "icon URL#weather text"; the icon is taken only from the player's own
    // resources, else the text shows alone.
    function setWeather(value) {
        console.log(value)
        var parts = value.split("#")
        var icon = parts[0]
        weatherIcon.source = icon.indexOf("qrc:") === 0 ? icon : ""
        weatherText.text = parts.length > 1 ? parts[1] : ""
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10

        Image { source: "qrc:/images/Circuit.png"; Layout.topMargin: 2 }
        Text {
            id: circuit
            objectName: "circuit"
            text: " - "
            color: "#ffffff"
            font.family: "DejaVu Sans"
            font.pixelSize: 10
            Layout.preferredWidth: 180
            Layout.minimumWidth: 180
            Layout.maximumWidth: 180
            clip: true
            elide: Text.ElideRight
            Spacer {}
        }
        Image { source: "qrc:/images/VideoOverlayTopBarSep.png" }
        Image { source: "qrc:/images/Helmet.png" }
        Text {
            id: driver
            objectName: "driver"
            text: " - "
            color: "#ffffff"
            font.family: "DejaVu Sans"
            font.pixelSize: 10
            Layout.preferredWidth: 180
            Layout.minimumWidth: 180
            Layout.maximumWidth: 180
            elide: Text.ElideRight
            Spacer {}
        }
        Image { source: "qrc:/images/VideoOverlayTopBarSep.png" }
        Image {
            id: weatherIcon
            objectName: "weatherIcon"
            source: "qrc:/images/weather-clear.png"
            width: 2
            height: 2
            fillMode: Image.Stretch
        }
        Text {
            id: weatherText
            objectName: "weatherText"
            text: "Sun"
            color: "#ffffff"
            font.family: "DejaVu Sans"
            font.pixelSize: 10
        }
        Image { source: "qrc:/images/VideoOverlayTopBarSep.png" }
        Image { source: "qrc:/images/Date.png"; Layout.topMargin: 2 }
        Text {
            id: date
            objectName: "date"
            text: " - "
            color: "#ffffff"
            font.family: "DejaVu Sans"
            font.pixelSize: 10
        }
        Image { source: "qrc:/images/VideoOverlayTopBarSep.png" }
        Image { source: "qrc:/images/Clock.png"; Layout.topMargin: 2 }
        Text {
            id: time
            objectName: "time"
            text: " : "
            color: "#ffffff"
            font.family: "DejaVu Sans"
            font.pixelSize: 10
        }
    }
}
