// A stand-in for the map service's script with just the calls the map page
// uses. Markers and lines are DOM elements under the map's element; their
// state is kept in window.mapStub for the tests, which read it with
// mapStubState() and fire a click on a line with mapStubClickLine().
(function () {
    var stub = { markers: [], lines: [], fitted: null, overlays: 0 };
    window.mapStub = stub;

    function listeners(target) {
        if (!target.__listeners)
            target.__listeners = {};
        return target.__listeners;
    }
    function fire(target, name, arg) {
        (listeners(target)[name] || []).slice().forEach(function (h) { h.fn(arg); });
    }

    function LatLng(lat, lng) { this._lat = lat; this._lng = lng; }
    LatLng.prototype.lat = function () { return this._lat; };
    LatLng.prototype.lng = function () { return this._lng; };
    function toLatLng(p) { return p instanceof LatLng ? p : new LatLng(p.lat, p.lng); }

    function LatLngBounds() { this.south = 90; this.north = -90; this.west = 180; this.east = -180; this.empty = true; }
    LatLngBounds.prototype.extend = function (p) {
        p = toLatLng(p);
        this.south = Math.min(this.south, p.lat()); this.north = Math.max(this.north, p.lat());
        this.west = Math.min(this.west, p.lng()); this.east = Math.max(this.east, p.lng());
        this.empty = false;
        return this;
    };
    LatLngBounds.prototype.union = function (b) {
        if (b && !b.empty) {
            this.extend(new LatLng(b.south, b.west));
            this.extend(new LatLng(b.north, b.east));
        }
        return this;
    };

    function Map(element, options) {
        this.element = element;
        this.options = options;
        this.mapTypes = { set: function () {} };
        this.controls = {};
        var self = this;
        [1, 2].forEach(function (p) { self.controls[p] = { push: function (e) { element.appendChild(e); } }; });
        stub.map = this;
        setTimeout(function () { fire(self, "idle"); fire(self, "tilesloaded"); fire(self, "tilesloaded"); }, 0);
    }
    Map.prototype.setMapTypeId = function (id) { this.options.mapTypeId = id; };
    Map.prototype.getBounds = function () { return new LatLngBounds(); };
    Map.prototype.setCenter = function () {};
    Map.prototype.setZoom = function () {};
    Map.prototype.fitBounds = function (b) { stub.fitted = { south: b.south, north: b.north, west: b.west, east: b.east }; };

    // A drawn thing: its DOM element follows its map.
    function place(thing, map) {
        thing.map = map || null;
        if (thing.map && !thing.element.parentNode)
            thing.map.element.appendChild(thing.element);
        if (!thing.map && thing.element.parentNode)
            thing.element.parentNode.removeChild(thing.element);
    }

    function Marker(options) {
        this.element = document.createElement("div");
        this.element.className = "stub-marker";
        this.icon = options.icon ? options.icon.url : "";
        this.position = toLatLng(options.position);
        this.visible = options.visible !== false;
        place(this, options.map);
        stub.markers.push(this);
    }
    Marker.prototype.setPosition = function (p) { this.position = toLatLng(p); };
    Marker.prototype.setVisible = function (v) { this.visible = v; };
    Marker.prototype.setMap = function (m) { place(this, m); };

    function Polyline(options) {
        this.element = document.createElement("div");
        this.element.className = "stub-line";
        this.path = options.path.map(toLatLng);
        this.colour = options.strokeColor;
        place(this, options.map);
        stub.lines.push(this);
    }
    Polyline.prototype.setMap = function (m) { place(this, m); };

    function GroundOverlay() { this.element = document.createElement("div"); stub.overlays += 1; }
    GroundOverlay.prototype.setMap = function (m) { place(this, m); };

    var event = {
        addListener: function (target, name, fn) {
            var handle = { target: target, name: name, fn: fn };
            (listeners(target)[name] = listeners(target)[name] || []).push(handle);
            return handle;
        },
        addListenerOnce: function (target, name, fn) {
            var handle = event.addListener(target, name, function (arg) { event.removeListener(handle); fn(arg); });
            return handle;
        },
        removeListener: function (handle) {
            var list = listeners(handle.target)[handle.name] || [];
            var at = list.indexOf(handle);
            if (at >= 0)
                list.splice(at, 1);
        },
    };

    window.google = { maps: {
        Map: Map, LatLng: LatLng, LatLngBounds: LatLngBounds, Marker: Marker, Polyline: Polyline,
        GroundOverlay: GroundOverlay, ImageMapType: function (o) { this.options = o; },
        Size: function (w, h) { this.width = w; this.height = h; },
        Point: function (x, y) { this.x = x; this.y = y; },
        ControlPosition: { TOP_RIGHT: 1, BOTTOM_CENTER: 2 }, event: event } };

    window.mapStubState = function () {
        return JSON.stringify({
            lines: stub.lines.filter(function (l) { return l.map !== null; }).map(function (l) {
                return { colour: l.colour, points: l.path.length,
                         first: l.path.length ? [l.path[0].lat(), l.path[0].lng()] : null };
            }),
            markers: stub.markers.filter(function (m) { return m.map !== null; }).map(function (m) {
                return { icon: m.icon, visible: m.visible, lat: m.position.lat(), lng: m.position.lng() };
            }),
            fitted: stub.fitted });
    };
    // Fires a click at (lat, lng) on the shown line of that colour.
    window.mapStubClickLine = function (colour, lat, lng) {
        var line = stub.lines.filter(function (l) { return l.map !== null && l.colour === colour; }).pop();
        if (!line)
            return false;
        fire(line, "click", { latLng: new LatLng(lat, lng) });
        return true;
    };
})();
