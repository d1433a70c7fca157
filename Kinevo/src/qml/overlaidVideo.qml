import QtQuick 2.0
import QtMultimedia 5.8

Rectangle {
    id: root
    width: 853
    height: 480 + 27
    color: "#707070"
    state: "normal"

    // The track outline: its start point and the points after it.
    property var points: []
    property var start: ({x: 0, y: 0})
    property var cursorPos: ({x: -1, y: -1})
    property int rpmVal: 0

    function setMode(mode) { root.state = mode }
    function setCurrentLap(st) { currLap.text = st }
    function setTotalLap(st) { totLap.text = st }
    function setLapTime(st) { lapTime.text = st }
    function setDeltaTime(st) { deltaTime.text = st }
    function setGearMode(st) { a.text = st }
    function setGear(st) { gear.text = st }
    function setSpeed(st) { speed.text = st }
    function setUnit(st) { kmhUnit.text = st }
    function setRefTime(st) { refTime.text = st }
    function setDeltaColor(st) { deltaTime.color = st }
    function setDriver(name) { topBar.setDriver(name) }
    function setCircuit(name) { topBar.setCircuit(name) }
    function setWeather(value) { topBar.setWeather(value) }
    function setTime(val) { topBar.setTime(val) }
    function setDate(val) { topBar.setDate(val) }

    // A start point begins a new outline, so a reloaded track replaces the
    // old one instead of being joined onto it.
    function startPoint(x, y) {
        start = {x: x, y: y}
        points = []
        canvas.requestPaint()
    }
    function addPoint(x, y) {
        points.push({x: x, y: y})
        canvas.requestPaint()
    }
    function setCursorPos(x, y) {
        cursorPos = {x: x, y: y}
        canvas.requestPaint()
    }
    function setRPM(val) {
        rpmVal = val
        rpm.requestPaint()
    }
    function setTrack(val) { console.log("setTrack", val) }

    TopBar {
        id: topBar
        x: 0
        y: 0
        width: 853
        height: 27
    }

    Video {
        id: video
        objectName: "video"
        x: 0
        y: 27
        width: 853
        height: 480
        notifyInterval: 100

        signal posChanged(int pos)
        onPositionChanged: posChanged(position)

        Image {
            id: bottomLeft
            source: "qrc:/images/BottomLeft.png"
            x: 0
            y: root.height - height
        }
        Image {
            id: bottomRight
            source: "qrc:/images/BottomRight.png"
            x: root.width - width
            y: root.height - height
        }
        Text {
            id: speed
            objectName: "speed"
            text: "0"
            color: "#ffffff"
            font.family: "DejaVu Sans"
            font.pixelSize: 40
            x: root.width - width - 40
            y: root.height - 95
        }
        Text {
            id: kmhUnit
            objectName: "kmhUnit"
            text: "Km/h"
            color: "#ffffff"
            font.family: "DejaVu Sans"
            font.pixelSize: 12
            x: root.width - 40 - width / 2 - 30
            y: root.height - 50
        }
        Image {
            id: bgRPM
            source: "qrc:/images/TachBG.png"
            x: (root.width - width) / 2
            y: root.height - 100
        }
        Text {
            id: gear
            objectName: "gear"
            text: "0"
            color: "#e06418"
            font.family: "DejaVu Sans"
            font.pixelSize: 70
            x: 30
            y: root.height - 105
        }
        Text {
            id: a
            objectName: "gearMode"
            text: "A"
            color: "#ffffff"
            font.family: "DejaVu Sans"
            font.pixelSize: 15
            x: 85
            y: root.height - 53
        }
        Image {
            id: bgTopLeft
            source: "qrc:/images/Gradient_left.png"
            x: 0
            y: 10
        }
        Text {
            id: currLap
            objectName: "currLap"
            text: "1"
            color: "#e06418"
            font.family: "DejaVu Sans"
            font.pixelSize: 40
            x: 50
            y: 4
        }
        Text {
            id: lap
            text: "LAP"
            color: "#818283"
            font.family: "DejaVu Sans"
            font.pixelSize: 12
            x: 15
            y: 14
        }
        Text {
            id: totLap
            objectName: "totLap"
            text: "/5"
            color: "#ffffff"
            font.family: "DejaVu Sans"
            font.pixelSize: 15
            x: 50 + currLap.width
            y: currLap.height - height - 3
        }
        Image {
            id: bgTopRight
            objectName: "bgTopRight"
            source: "qrc:/images/Gradient_Right.png"
            x: root.width - width
            y: 10
            height: 69
        }
        Text {
            id: refTimeLabel
            objectName: "refTimeLabel"
            text: "REFERENCE LAP"
            color: "#818283"
            font.family: "DejaVu Sans"
            font.pixelSize: 12
            x: root.width - width - 30
            y: 12
        }
        Text {
            id: refTime
            objectName: "refTime"
            text: "00.00:00.000"
            color: "#ffffff"
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 18
            x: root.width - width - 33
            y: 28
        }
        Text {
            id: lapTimeLabel
            objectName: "lapTimeLabel"
            text: "LAP TIME"
            color: "#818283"
            font.family: "DejaVu Sans"
            font.pixelSize: 12
            x: root.width - width - 30
            y: 47
        }
        Text {
            id: lapTime
            objectName: "lapTime"
            text: "00.00:00.000"
            color: "#ffffff"
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 18
            x: root.width - width - 33
            y: 63
        }
        Text {
            id: deltaTimeLabel
            objectName: "deltaTimeLabel"
            text: "DELTA"
            color: "#818283"
            font.family: "DejaVu Sans"
            font.pixelSize: 12
            x: root.width - width - 30
            y: 47 + 35
        }
        Text {
            id: deltaTime
            objectName: "deltaTime"
            text: "00.00:00.000"
            color: "#ffffff"
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 18
            x: root.width - width - 33
            y: 98
        }
    }

    // The track outline with the car, in pixels of its 180 x 180 canvas.
    Canvas {
        id: canvas
        x: 0
        y: video.height - 200
        width: 180
        height: 180
        property string cursorImage: "qrc:/images/ellipse.png"
        Component.onCompleted: loadImage(cursorImage)
        onImageLoaded: requestPaint()
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.lineCap = "butt"
            ctx.lineWidth = 3
            ctx.strokeStyle = "#ffffff"
            ctx.save()
            ctx.beginPath()
            ctx.moveTo(root.start.x, root.start.y)
            for (var i = 0; i < root.points.length; ++i)
                ctx.lineTo(root.points[i].x, root.points[i].y)
            ctx.closePath()
            ctx.stroke()
            if (root.cursorPos.x > 0 && root.cursorPos.y > 0) {
                ctx.moveTo(root.start.x, root.start.y)
                ctx.drawImage(cursorImage, root.cursorPos.x - 33, root.cursorPos.y - 33)
            }
            ctx.restore()
        }
    }

    // The engine speed bar, full scale 10000.
    Canvas {
        id: rpm
        x: 290
        y: 445
        width: 264
        height: 60
        property string emptyBar: "qrc:/images/StandardRpmBlack.png"
        property string colouredBar: "qrc:/images/StandardRpmBlack_COL.png"
        property string needle: "qrc:/images/rpm_arrow.png"
        Component.onCompleted: {
            loadImage(emptyBar)
            loadImage(colouredBar)
            loadImage(needle)
        }
        onImageLoaded: requestPaint()
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 0
            ctx.strokeStyle = "transparent"
            ctx.save()
            ctx.drawImage(emptyBar, 0, 0)
            var pos = root.rpmVal / 10000 * 264
            ctx.beginPath()
            ctx.rect(0, 0, pos, 60)
            ctx.clip()
            ctx.drawImage(colouredBar, 0, 0)
            ctx.restore()
            if (root.rpmVal >= 900) {
                ctx.beginPath()
                ctx.rect(0, 0, width, height)
                ctx.clip()
                ctx.drawImage(needle, pos - 7, 0)
            }
        }
    }

    states: [
        State {
            name: "normal"
            PropertyChanges { target: refTimeLabel; visible: false }
            PropertyChanges { target: refTime; visible: false }
            PropertyChanges { target: bgTopRight; height: 69 }
            PropertyChanges { target: lapTimeLabel; y: 12 }
            PropertyChanges { target: lapTime; y: 28 }
            PropertyChanges { target: deltaTimeLabel; visible: false }
            PropertyChanges { target: deltaTime; visible: false }
        },
        State {
            name: "compare"
            PropertyChanges { target: refTimeLabel; visible: true }
            PropertyChanges { target: refTime; visible: true }
            PropertyChanges { target: bgTopRight; height: 69 * 2 }
            PropertyChanges { target: lapTimeLabel; y: 47 }
            PropertyChanges { target: lapTime; y: 63 }
            PropertyChanges { target: deltaTimeLabel; visible: true }
            PropertyChanges { target: deltaTime; visible: true }
        }
    ]
}
