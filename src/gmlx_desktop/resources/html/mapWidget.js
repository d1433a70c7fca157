// The map page: draws the current lap's and the reference lap's GPS tracks
// with their markers on the map service, and talks to the gadget through the
// two bridge objects "mapData" (current lap) and "mapData1" (reference lap).
// The web-channel client and the service's script address
// (orvaneMapApiScript) come before this script.

var mapData = null;
var mapData1 = null;
var map = null;
var overlay = null;
var sectors = [];
var connected = false;
var connectWanted = false;

var kCentre = { lat: 51.5287718, lng: -0.2417 };
var kBackground = "qrc:/images/background_2.png";

// One drawn lap: its points, bounds, line and markers.
function Lap(colour, positionIcon, positionOrder) {
    this.colour = colour;
    this.positionIcon = positionIcon;
    this.positionOrder = positionOrder;
    this.coords = [];
    this.bounds = null;
    this.track = null;
    this.marker = null;
    this.startMarker = null;
    this.finishMarker = null;
}
var lap = new Lap("#FFA500", "qrc:/images/trackwidget/ellipse.png", 20);
var lap1 = new Lap("#c0c0c0", "qrc:/images/trackwidget/ellipse_ref.png", 10);

// Adds the map service's script; the page stays on its notice when the
// script cannot be had.
function loadMapService() {
    if (typeof orvaneMapApiScript !== "string" || orvaneMapApiScript.length === 0)
        return;
    var script = document.createElement("script");
    script.src = orvaneMapApiScript;
    script.onload = initialize;
    document.head.appendChild(script);
}

function icon(url, size, anchor) {
    return { url: url, scaledSize: new google.maps.Size(size, size),
             anchor: new google.maps.Point(anchor, anchor) };
}

function hiddenMarker(url, size, anchor, order) {
    return new google.maps.Marker({ position: kCentre, map: map, icon: icon(url, size, anchor),
                                    zIndex: order, visible: false });
}

function darkStyle() {
    var rows = [
        [null, "geometry", "#242f3e"], [null, "labels.text.stroke", "#242f3e"],
        [null, "labels.text.fill", "#746855"], ["administrative.locality", "labels.text.fill", "#d59563"],
        ["poi", "labels.text.fill", "#d59563"], ["poi.park", "geometry", "#263c3f"],
        ["poi.park", "labels.text.fill", "#6b9a76"], ["road", "geometry", "#38414e"],
        ["road", "geometry.stroke", "#212a37"], ["road", "labels.text.fill", "#9ca5b3"],
        ["road.highway", "geometry", "#746855"], ["road.highway", "geometry.stroke", "#1f2835"],
        ["road.highway", "labels.text.fill", "#f3d19c"], ["transit", "geometry", "#2f3948"],
        ["transit.station", "labels.text.fill", "#d59563"], ["water", "geometry", "#17263c"],
        ["water", "labels.text.fill", "#515c6d"], ["water", "labels.text.stroke", "#17263c"]];
    return rows.map(function (r) {
        var style = { elementType: r[1], stylers: [{ color: r[2] }] };
        if (r[0] !== null)
            style.featureType = r[0];
        return style;
    });
}

function layBackground() {
    if (overlay !== null)
        overlay.setMap(null);
    overlay = new google.maps.GroundOverlay(kBackground, map.getBounds());
    overlay.setMap(map);
}

function mapTypeControl() {
    var box = document.createElement("div");
    box.style.marginBottom = "22px";
    var buttons = [];
    var choices = [["Street", "roadmap"], ["Satellite", "satellite"], ["None", "Orvane"]];
    var backgroundListener = null;
    choices.forEach(function (choice, index) {
        var button = document.createElement("div");
        button.textContent = choice[0];
        button.style.cssText = "display:inline-block;width:110px;height:25px;line-height:25px;" +
            "font-size:13px;text-align:center;border:2px solid #ffffff;margin:0 1px;cursor:pointer;" +
            "font-family:'DejaVu Sans Condensed',Roboto,Arial,sans-serif;";
        if (index === 0)
            button.style.borderRadius = "10px 0 0 10px";
        if (index === choices.length - 1)
            button.style.borderRadius = "0 10px 10px 0";
        button.addEventListener("click", function () {
            buttons.forEach(function (b) {
                b.style.background = b === button ? "#ffffff" : "transparent";
                b.style.color = b === button ? "#000000" : "#ffffff";
            });
            if (overlay !== null) {
                overlay.setMap(null);
                overlay = null;
            }
            if (backgroundListener !== null) {
                google.maps.event.removeListener(backgroundListener);
                backgroundListener = null;
            }
            map.setMapTypeId(choice[1]);
            if (choice[1] === "Orvane") {
                layBackground();
                backgroundListener = google.maps.event.addListener(map, "bounds_changed", layBackground);
            }
        });
        button.style.background = index === 0 ? "#ffffff" : "transparent";
        button.style.color = index === 0 ? "#000000" : "#ffffff";
        buttons.push(button);
        box.appendChild(button);
    });
    return box;
}

function initialize() {
    if (typeof google === "undefined" || !google.maps)
        return;
    new QWebChannel(qt.webChannelTransport, function (channel) {
        mapData = channel.objects.mapData;
        mapData1 = channel.objects.mapData1;
        document.getElementById("hidden").style.display = "none";
        document.getElementById("map_canvas").style.display = "block";

        var orvaneType = new google.maps.ImageMapType({
            getTileUrl: function (coord, zoom) {
                var tiles = 1 << zoom;
                if (coord.y < 0 || coord.y >= tiles)
                    return null;
                return kBackground;
            },
            tileSize: new google.maps.Size(256, 256), minZoom: 0, maxZoom: 19, radius: 1738000,
            name: "Orvane" });
        connected = false;
        [lap, lap1].forEach(function (l) { l.track = null; l.coords = []; l.bounds = null; });
        map = new google.maps.Map(document.getElementById("map_canvas"), {
            zoom: 15, center: kCentre, mapTypeId: "roadmap", styles: darkStyle(), backgroundColor: "none",
            zoomControl: true, zoomControlOptions: { position: google.maps.ControlPosition.TOP_RIGHT },
            scaleControl: false, streetViewControl: false, mapTypeControl: false });
        map.mapTypes.set("Orvane", orvaneType);
        map.controls[google.maps.ControlPosition.BOTTOM_CENTER].push(mapTypeControl());

        google.maps.event.addListenerOnce(map, "idle", function () { mapData.mapInitDone(); });
        var loads = 0;
        google.maps.event.addListener(map, "tilesloaded", function () {
            if (++loads === 2 && lap.coords.length === 0) {
                map.setCenter(kCentre);
                map.setZoom(15);
            }
        });
        [lap, lap1].forEach(function (l) {
            l.marker = hiddenMarker(l.positionIcon, 66, 33, l.positionOrder);
            l.startMarker = hiddenMarker("qrc:/images/trackwidget/start_marker.png", 70, 35, 1);
            l.finishMarker = hiddenMarker("qrc:/images/flag_checked.png", 70, 35, 1);
        });
        if (connectWanted)
            connectAll();
        mapData.mapInitDone();
    });
}

// Subscribes the page to the bridges once; before the channel is open the
// subscription waits for it.
function connectAll() {
    if (mapData === null || mapData1 === null) {
        connectWanted = true;
        return;
    }
    if (connected)
        return;
    [[mapData, newTrack, addPointToTrack, showTrack, showMarker, hideMarker],
     [mapData1, newTrack1, addPointToTrack1, showTrack1, showMarker1, hideMarker1]].forEach(function (row) {
        var bridge = row[0];
        bridge.Initialize.connect(initialize);
        bridge.newTrackInitialize.connect(row[1]);
        bridge.newTrackPointAdded.connect(row[2]);
        bridge.newTrackTerminated.connect(row[3]);
        bridge.showMarker.connect(row[4]);
        bridge.hideMarker.connect(row[5]);
    });
    mapData.positionChanged.connect(setPosition);
    mapData1.positionRefChanged.connect(setPosition1);
    mapData.addSectorPoint.connect(addSector);
    mapData.removeSectorPoints.connect(removeSectors);
    connected = true;
}

// The handlers of the two laps' bridges.
function newTrack() { newTrackOf(lap); }
function newTrack1() { newTrackOf(lap1); }
function addPointToTrack(lat, lon) { addPointTo(lap, lat, lon); }
function addPointToTrack1(lat, lon) { addPointTo(lap1, lat, lon); }
function showTrack(isOpenTrack, showLapMarkers) { showTrackOf(lap, isOpenTrack, showLapMarkers); }
function showTrack1(isOpenTrack, showLapMarkers) { showTrackOf(lap1, isOpenTrack, showLapMarkers); }
function setPosition(lat, lon) { setPositionOf(lap, lat, lon); }
function setPosition1(lat, lon) { setPositionOf(lap1, lat, lon); }
function showMarker() { showMarkerOf(lap); }
function showMarker1() { showMarkerOf(lap1); }
function hideMarker() { lap.marker.setVisible(false); }
function hideMarker1() { lap1.marker.setVisible(false); }

function newTrackOf(l) {
    l.coords = [];
    l.bounds = null;
}

function addPointTo(l, lat, lon) {
    var point = new google.maps.LatLng(lat, lon);
    l.coords.push(point);
    if (l.bounds === null)
        l.bounds = new google.maps.LatLngBounds();
    l.bounds.extend(point);
}

function showTrackOf(l, isOpenTrack, showLapMarkers) {
    if (l.track !== null)
        l.track.setMap(null);
    l.track = new google.maps.Polyline({ path: l.coords, strokeColor: l.colour, strokeOpacity: 0.8,
                                         strokeWeight: 4 });
    if (l.coords.length === 0) {
        l.finishMarker.setVisible(false);
        l.startMarker.setVisible(false);
        l.marker.setVisible(false);
        return;
    }
    var first = l.coords[0];
    l.marker.setPosition(first);
    l.startMarker.setPosition(first);
    l.startMarker.setVisible(isOpenTrack === 1 && showLapMarkers === 1);
    l.finishMarker.setPosition(l.coords[l.coords.length - 1]);
    l.finishMarker.setVisible(showLapMarkers === 1);
    if (l === lap1)
        l.marker.setVisible(true);
    google.maps.event.addListener(l.track, "click", function (event) {
        if (l === lap)
            mapData.updatePosition(event.latLng.lat(), event.latLng.lng());
        else
            mapData1.updateRefPosition(event.latLng.lat(), event.latLng.lng());
    });
    l.track.setMap(map);
    var other = l === lap ? lap1 : lap;
    var fit = l.bounds;
    if (other.bounds !== null)
        fit = new google.maps.LatLngBounds().union(l.bounds).union(other.bounds);
    map.fitBounds(fit);
}

function setPositionOf(l, lat, lon) {
    l.marker.setPosition(new google.maps.LatLng(lat, lon));
}

function showMarkerOf(l) {
    if (l.coords.length > 0)
        l.marker.setVisible(true);
}

function addSector(lat, lon, index) {
    if (index > 15)
        return;
    var marker = new google.maps.Marker({
        position: new google.maps.LatLng(lat, lon), map: map, zIndex: 1,
        icon: { url: "qrc:/images/map/marker_" + index + ".png", anchor: new google.maps.Point(12, 28) } });
    sectors.push(marker);
}

function removeSectors() {
    sectors.forEach(function (marker) { marker.setMap(null); });
    sectors = [];
}
