import QtQuick 2.0
import QtMultimedia 5.8

Rectangle {
    id: root
    width: 853
    height: 480
    color: "#404040"

    Video {
        id: video
        objectName: "video"
        anchors.fill: parent
        notifyInterval: 100

        signal posChanged(int pos)
        onPositionChanged: posChanged(position)

        MouseArea {
            anchors.fill: parent
            onClicked: video.play()
        }
    }
}
