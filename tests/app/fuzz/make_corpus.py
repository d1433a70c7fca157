#!/usr/bin/env python3
"""Writes the starting corpus of the application's fuzz targets (tests/app/fuzz/corpus).

Input layouts are those of appFuzzTargets.h, little-endian (the x86-64 build).
The 60,000-deep GPX document is written by CMake into the build folder
(tests/app/fuzz/generated/gpx_reader); pass that folder to a fuzzing run too.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
NO_SAMPLE = 9.221120237041091e18


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def message(ls, ms, message_byte, signal_byte, text):
    return struct.pack("<ddBB", ls, ms, message_byte, signal_byte) + text.encode("utf-8")


def debug_message_seeds():
    t = "debug_messages"
    write(t, "mot4_ls_path", message(240, 0, 0, 20, "/::SECTION_DATA::Orvane::100.000000Hz::NCM_DBG_MOT4_DX_LS"))
    write(t, "kelpor_ms_path", message(0xE0000000, 3, 17, 129, "/::SECTION_DATA::Orvane::KELPOR_10_3_SX_MS"))
    write(t, "hvs_status", message(0xFFFF, 0xFFFF, 27, 221, "HVS_STATUS"))
    write(t, "two_names", message(1, 2, 8, 20, "KELPOR_10_5_SX and NCM_DBG_MOT4_DX"))
    write(t, "zardun_ls_path", message(0xE0000000, 3, 13, 109, "/::SECTION_DATA::Orvane::ZARDUN_10_1_DX_LS"))
    write(t, "both_spellings", message(5, 6, 18, 196, "ZARDUN_10_5_SX and KELPOR_10_1_DX"))
    write(t, "lower_case", message(1, 1, 5, 5, "ncm_dbg_mot4_dx_ls"))
    write(t, "signal_name", message(0x800F, 0, 8, 21, "LAMSONI_dx"))
    write(t, "shared_signal", message(2**31, 2**20, 19, 138, "IonAbsTdc"))
    write(t, "negative_words", message(-1.0, -4294967297.5, 14, 70, "NCR_DEBUG_HI_Msg1"))
    write(t, "huge_words", message(1e300, -1e300, 9, 224, "NCM_DBG_MOT_TRQ"))
    write(t, "nan_word", message(float("nan"), 0, 10, 30, "NCM_DBG_MOT5_SX"))
    write(t, "inf_word", message(0, float("inf"), 11, 40, "NCM_DBG_MOT_HYB"))
    write(t, "no_sample_word", message(NO_SAMPLE, 0, 12, 50, "NCR_DEBUG_HI_Msg2"))
    write(t, "out_of_range_pair", message(7, 7, 255, 255, "no message here"))
    write(t, "bad_utf8", message(3, 4, 0, 0, "") + b"\xff\xfeNCM_DBG_MOT4_SX\xc3")
    write(t, "short", b"\x00" * 17)


def gpx(segment, extra="", name="Ring", head='<?xml version="1.0" encoding="UTF-8"?>\n'):
    return (head + '<gpx version="1.1" creator="seed" xmlns="http://www.topografix.com/GPX/1/1">'
            "<trk><name>%s</name><trkseg>%s</trkseg></trk>%s</gpx>\n" % (name, segment, extra)).encode("utf-8")


def pt(lat, lon, inner=""):
    return '<trkpt lat="%s" lon="%s">%s</trkpt>' % (lat, lon, inner)


def word(w):
    return "<name>%s</name>" % w


LOOP = [(45.000, 7.000), (45.000, 7.001), (45.000, 7.002), (45.001, 7.002),
        (45.002, 7.002), (45.002, 7.001), (45.002, 7.000), (45.001, 7.000)]


def gpx_seeds():
    t = "gpx_reader"
    ring = "".join(pt(a, b, word("starttime") if i == 4 else word("intertime") if i == 1 else "")
                   for i, (a, b) in enumerate(LOOP)) + pt(*LOOP[0])
    write(t, "closed_circuit", gpx(ring))
    stage = "".join(pt(a, b, word("starttime") if i == 0 else word("finishtime") if i == 5 else
                       "<ele>12</ele>" if i == 2 else "") for i, (a, b) in enumerate(LOOP[:6]))
    write(t, "open_stage", gpx(stage, '<bounds maxlat="45.002" maxlon="7.002" minlat="45" minlon="7"/>'))
    write(t, "bad_bounds", gpx(stage, '<bounds maxlat="45.002" maxlon="7.002" minlat="south" minlon="7"/>'))
    write(t, "bounds_missing_attribute", gpx(ring, '<bounds maxlat="46" maxlon="8" minlat="44"/>'))
    write(t, "no_markers", gpx("".join(pt(a, b) for a, b in LOOP)))
    write(t, "unreadable_points", gpx(pt("x", 7) + pt(45, "") + pt(90, 7) + pt("nan", 7) +
                                      "<rtept lat=\"1\" lon=\"1\"/>" + pt(*LOOP[0]) + pt(*LOOP[1]) +
                                      pt(*LOOP[1])))
    write(t, "no_segment", b"<gpx><trk><name>Other</name></trk></gpx>")
    write(t, "not_well_formed", b"<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\">")
    write(t, "undeclared_entity", gpx("".join(pt(a, b) for a, b in LOOP[:3]), "<desc>&nosuch;</desc>"))
    write(t, "doctype_entity", gpx("".join(pt(a, b) for a, b in LOOP[:4]), "<desc>&who;</desc>",
                                   head='<?xml version="1.0"?>\n<!DOCTYPE gpx [<!ENTITY who "seed &amp; co">]>\n'))
    write(t, "comments_cdata_pi", gpx("<!-- c -->" + pt(*LOOP[0], word("starttime")) +
                                      "<![CDATA[x]]>" + pt(*LOOP[1]) + "<?pi data?>" + pt(*LOOP[2])))
    write(t, "two_segments", gpx(pt(*LOOP[0]) + pt(*LOOP[1]) + "</trkseg><trkseg>" + pt(*LOOP[2])))
    write(t, "deep_65", gpx(pt(*LOOP[0]) + pt(*LOOP[1]) + pt(*LOOP[2]), "<e>" * 64 + "</e>" * 64))
    write(t, "deep_64", gpx(pt(*LOOP[0]) + pt(*LOOP[1]) + pt(*LOOP[2]), "<e>" * 63 + "</e>" * 63))
    # Nesting and chains reached only through entity references.
    nested = '<!ENTITY d0 "x">' + "".join('<!ENTITY d%d "<e>&d%d;</e>">' % (i, i - 1) for i in range(1, 71))
    write(t, "entity_nesting_70", gpx(pt(*LOOP[0]) + pt(*LOOP[1]) + pt(*LOOP[2]), "<x>&d70;</x>",
                                      head='<?xml version="1.0"?>\n<!DOCTYPE gpx [%s]>\n' % nested))
    chain = "".join('<!ENTITY c%d "&c%d;">' % (i, i + 1) for i in range(200)) + '<!ENTITY c200 "Chain">'
    write(t, "entity_chain_200", gpx(pt(*LOOP[0]) + pt(*LOOP[1]) + pt(*LOOP[2]), name="&c0;",
                                     head='<?xml version="1.0"?>\n<!DOCTYPE gpx [%s]>\n' % chain))
    write(t, "empty", b"")


def settings_seeds():
    t = "settings"
    write(t, "full_valid", (
        "[General]\n"
        "[Recent%20List]\n"
        "recentArchiveList=/data/Ring/a.hdf5, /data/Ring/b.hdf5\n"
        "recentWorkspaceList=/home/u/.QVN/workspace/5.wks\n\n"
        "[carIdInfo]\ncarId=MX31R\n\n"
        "[dataSession]\nreferenceLapNumber=3\nreferenceSession=/data/Ring/b.hdf5\n"
        "referenceTimeBegin=61000\nreferenceTimeEnd=152000\nsession=/data/Ring/a.hdf5\nsessionLap=2\n\n"
        "[directories]\ndataDir=/data\nderivedDir=/home/u/.QVN/temp\nwksDir=/home/u/.QVN/workspace\n\n"
        "[language]\nlanguage=Italiano\n\n"
        "[mainwindow]\nisMaximized=false\npos=@Point(200 200)\nsize=@Size(1280 800)\n"
        "state=@ByteArray(\\0\\0\\0\\xff\\0\\0\\0\\0\\xfd)\n\n"
        "[measureUnits]\ndistance=miles\npressure=psi\ntemperature=\\x00b0\\x46\n").encode("latin-1"))
    write(t, "empty", b"")
    write(t, "junk", bytes(range(256)) + b"\n[[[]]\n=\n\\\n@Point(\n[mainwindow\npos=@Size(\n")
    write(t, "huge_values", (
        "[dataSession]\nsessionLap=99999999999999999999\nreferenceTimeBegin=4294967295\n"
        "referenceTimeEnd=-2147483648\nreferenceLapNumber=2147483647\n"
        "[mainwindow]\npos=@Point(2147483647 -2147483648)\nsize=@Size(2147483647 99999999999)\n"
        "[Recent%20List]\nrecentArchiveList=" + ", ".join("/r/%d.hdf5" % i for i in range(40)) + "\n"
        "[directories]\ndataDir=" + "d/" * 3000 + "\n").encode("latin-1"))
    write(t, "wrong_types", (
        "[mainwindow]\npos=hello\nsize=@Point(1 2)\nstate=@Size(3 4)\nisMaximized=maybe\n"
        "[dataSession]\nsession=@Point(1 1)\nsessionLap=two\nreferenceSession=a, b\n"
        "referenceLapNumber=@ByteArray(7)\n"
        "[measureUnits]\ndistance=@Invalid()\ntemperature=@Size(1 1)\npressure=bar\n"
        "[Recent%20List]\nrecentArchiveList=@Point(5 5)\nrecentWorkspaceList=@Invalid()\n"
        "[carIdInfo]\ncarId=\n[language]\nlanguage=Deutsch\n").encode("latin-1"))
    write(t, "does_not_parse", b"[dataSession]\nsessionLap=4\nno equals sign\n[carIdInfo\ncarId=MX31R\n")
    write(t, "escapes_and_utf8", (
        "[dataSession]\nsession=\"/data/Stra\\xdf\\x65/run, 1.hdf5\"\n"
        "referenceSession=@@literal\nsessionLap=\"3\"\n"
        "[directories]\nwksDir=\\xd800\\x\nderivedDir=\\\n"
        "[mainwindow]\nstate=@ByteArray()\nisMaximized=1\n[mainwindow]\nisMaximized=true\n").encode("latin-1")
        + "[language]\nlanguage=Fran\u00e7ais\n".encode("utf-8"))


def value(data, type_=1, rows=None, cols=1):
    """A value's byte form: type, rows, columns, byte count, items."""
    rows = len(data) if rows is None else rows
    return struct.pack("<IIII", type_, rows, cols, len(data)) + data


def text_value(t):
    return value(t.encode("utf-8") + b"\0")


def records(*pairs):
    """A record list's byte form from (key, value byte form) pairs."""
    out = struct.pack("<i", len(pairs))
    for key, v in pairs:
        body = key.encode("utf-8") + b"\0" + v
        out += struct.pack("<I", 4 + len(body)) + body
    return out


def item(depth, subtype, name, recs=b""):
    n = name.encode("utf-8")
    return struct.pack("<BbB", depth, subtype, len(n)) + n + struct.pack("<H", len(recs)) + recs


def texts(**kv):
    return records(*[(k, text_value(v)) for k, v in kv.items()])


DEBUG_PATH = "/::SECTION_DATA::Orvane::100.000000Hz::NCM_DBG_MOT4_DX_LS"


def arrangement(window_records=None, graph_records=None, channel=None, window_name="Plot", kind=19, extra=b""):
    window_records = window_records if window_records is not None else texts(height="480", width="640", x="0", y="0")
    graph_records = graph_records if graph_records is not None else texts(type="Plot1D", displayMode="1")
    channel = channel if channel is not None else texts(path=DEBUG_PATH, KWTR_Message="NCM_DBG_MOT4_DX",
                                                         KWTR_Signal="FR_dx", raw="true")
    return (item(0, 14, "Layouts", texts(autoSave="false", currentLayout="0", hideCaption="true"))
            + item(1, 15, "Workspace") + item(2, 16, window_name, window_records)
            + item(1, 15, "Laps") + item(2, 16, "Gauge", texts(x="10", y="10", width="100", height="100"))
            + item(0, 17, "Graphs")
            + item(1, 18, "Plot", graph_records)
            + item(2, kind, "NCM_DBG_MOT4_DX_LS_FR_dx", channel)
            + item(2, 19, "vVehicleIC", texts(path="/::SECTION_DATA::Orvane::100.000000Hz::vVehicleIC"))
            + item(1, 18, "Gauge", texts(type="Gauge")) + extra
            + item(0, 14, "@Layouts.new", texts(autoSave="true")))


def layout_records_seeds():
    t = "layout_records"
    write(t, "valid", arrangement())
    no_nul = records(("type", value(b"Plot1D")))
    write(t, "missing_nul", arrangement(graph_records=no_nul))
    write(t, "wrong_type", arrangement(graph_records=records(("type", value(struct.pack("<i", 7), type_=6, rows=1)))))
    write(t, "two_columns", arrangement(graph_records=records(("type", value(b"Plot1D\0Gauge\0\0", rows=7, cols=2)))))
    write(t, "huge_geometry", arrangement(window_records=texts(height="99999999999", width="-5", x="1e9", y="0")))
    write(t, "unknown_kind", arrangement(kind=77))
    write(t, "unknown_gadget", arrangement(graph_records=texts(type="Telescope")))
    write(t, "colon_names", arrangement(window_name="a::b", extra=item(1, 18, "x::y", texts(type="Gauge"))))
    write(t, "unknown_signal", arrangement(channel=texts(path=DEBUG_PATH, KWTR_Message="NCM_DBG_MOT4_DX",
                                                         KWTR_Signal="nothing")))
    write(t, "count_too_large", arrangement(graph_records=struct.pack("<i", 1000000) + b"\x10\0\0\0type\0"))


def laps(triggers, invalidations, text):
    return (struct.pack("<BB", len(triggers), len(invalidations))
            + struct.pack("<%dI" % (len(triggers) + len(invalidations)), *(triggers + invalidations))
            + text.encode("utf-8"))


def session_info_seeds():
    t = "session_info"
    write(t, "inside_lap_2", laps([1000, 91000, 180500], [100000], "201706151432"))
    write(t, "at_triggers", laps([1000, 91000, 180500, 270000], [1000, 91000, 270000], "201712010905"))
    write(t, "all_invalid", laps([0, 10000, 20000, 30000], [5000, 15000, 25000], "00:01:23.456"))
    write(t, "unsorted_repeated", laps([91000, 1000, 1000, 181000, 50], [], "LAP_TRIGGER|0|LAP_TRIGGER|1"))
    write(t, "past_2_31", laps([3000000000, 3000090000, 4294967295, 0], [3000100000], "2017AB011230"))
    write(t, "filter_of_lap_1", laps([1000, 91000], [], "LAP_TRIGGER|0|LAP_TRIGGER|1"))
    write(t, "filter_off_by_one", laps([1000, 91000], [], "LAP_TRIGGER|1|LAP_TRIGGER|2"))
    write(t, "counts_past_data", b"\xff\xff\x01\x00\x00\x00\x02")
    write(t, "bad_utf8_time", laps([5], [], "") + b"2017\xff\xfe0101::\xc3")
    write(t, "no_triggers", laps([], [7], "MX31R"))


def occurrences(pairs):
    return struct.pack("<B", len(pairs)) + b"".join(struct.pack("<IH", t, d) for t, d in pairs)


def lap_bounds_seeds():
    t = "lap_bounds"
    write(t, "ordered_laps", occurrences([(1000, 0), (91000, 1), (180500, 2), (270000, 3), (360000, 4), (450000, 5)]))
    write(t, "no_occurrence", occurrences([]))
    write(t, "one_occurrence", occurrences([(1000, 0)]))
    write(t, "unordered_data", occurrences([(1000, 0), (91000, 1), (180500, 3)]))
    write(t, "falling_times", occurrences([(91000, 0), (1000, 1), (180500, 2)]))
    write(t, "equal_times", occurrences([(1000, 0), (1000, 1), (90000, 2)]))
    write(t, "count_past_data", b"\xff" + struct.pack("<IH", 5, 0))


# --- player protocol datagrams (playerFuzzTargets.h: the bytes are one datagram)
def qt_path(elements, count=None, complete=True):
    """A "#" datagram: QDataStream's QPainterPath, big-endian."""
    data = b"#" + struct.pack(">i", len(elements) if count is None else count)
    data += b"".join(struct.pack(">idd", t, x, y) for t, x, y in elements)
    return data + (struct.pack(">ii", 0, 0) if complete else b"")


def player_datagram_seeds():
    t = "player_datagrams"
    words = {
        "setNotifyInterval": "100", "setMedia": "file:///data/Ring%3B2018/session.mp4", "play": "", "pause": "",
        "stop": "", "setPosition": "2000", "setMode": "compare", "setCurrentLap": "3", "setTotalLap": "/8",
        "setLapTime": "00.01:35.123", "setDeltaTime": "-01.234", "setGearMode": "A", "setGear": "N",
        "setSpeed": "62", "setUnit": "MPH", "setRefTime": "00.01:36.357", "setDeltaColor": "#a1fa6f",
        "setDriver": "Ann Lee", "setCircuit": "Ring", "setWeather": "qrc:/images/white-cloud-heavy-rain.png#Rain",
        "setTime": "14:30", "setDate": "12/05/2018", "currentPosition": "12#34", "sendRPM": "6543",
        "show": "true", "exit": "", "tick": "4200", "exiting": "",
    }
    for word, argument in words.items():
        write(t, "word_" + word, ("%s;%s" % (word, argument)).encode("utf-8"))
    write(t, "word_without_separator", b"play")
    write(t, "capital_word", b"Play;")
    write(t, "third_part", b"setDriver;Ann;Lee")
    write(t, "junk_position", b"setPosition;12abc")
    write(t, "huge_position", b"setPosition;9223372036854775808")
    write(t, "negative_rpm", b"sendRPM;-5000")
    write(t, "position_without_hash", b"currentPosition;1234")
    write(t, "zero_byte", b"setGear;3\x00;9")
    write(t, "empty", b"")
    write(t, "image", b";data:image/jpeg;base64,/9j/4AAQ")
    write(t, "image_remote", b";http://example.org/a.jpg")
    write(t, "bad_utf8", b"setCircuit;\xff\xfe\xc3;x\xe2\x82")
    write(t, "remote_media", b"setMedia;http://example.org/video.mp4")
    write(t, "path_square", qt_path([(0, 10, 10), (1, 170, 10), (1, 170, 170), (1, 10, 170)]))
    write(t, "path_cubic", qt_path([(0, 0, 0), (2, 1, 1), (3, 2, 2), (3, 3, 0)]))
    write(t, "path_empty", b"#" + struct.pack(">i", 0))
    write(t, "path_truncated", qt_path([(0, 10, 10), (1, 170, 10)])[:-13])
    write(t, "path_huge_count", qt_path([(0, 10, 10)], count=2**31 - 1))
    write(t, "path_negative_count", qt_path([(0, 10, 10)], count=-1))
    write(t, "path_bad_type", qt_path([(9, 10, 10)]))
    write(t, "path_nan", qt_path([(1, float("nan"), 10)]))


def plot_properties_seeds():
    t = "plot_properties"
    seeds = {
        "valid_curve": (83456.0, "yAutoscale=false\nyAutofit=true\nyScaleMin=-5\nyScaleMax=250\nraw=0\ntimebase=1\ndisplayMode=0"),
        "one_hour": (3600000.0, "timebase=0"),
        "negative_time": (-1000.0, "displayMode=1"),
        "nan_bounds": (float("nan"), "yScaleMin=nan\nyScaleMax=inf"),
        "min_above_max": (1e300, "yScaleMin=10\nyScaleMax=-10"),
        "bad_enums": (-0.5, "timebase=7\ndisplayMode=-1\nraw=maybe"),
        "empty_text": (0.0, ""),
    }
    for name, (ms, text) in seeds.items():
        write(t, name, struct.pack("<d", ms) + text.encode())


def csv_preview_seeds():
    # name: (lines, byte bound, read step, file bytes)
    seeds = {
        "lf": (6, 4096, 256, b"time;speed\n0;1\n1;2\n"),
        "crlf": (6, 4096, 3, b"time;speed\r\n0;1\r\n1;2\r\n"),
        "lone_cr": (6, 4096, 1, b"time;speed\r0;1\r1;2\r2;3\r3;4\r4;5\r5;6\r"),
        "mixed_no_last_end": (7, 4096, 2, b"a;b\r1;2\n3;4\r\n\r\n\n\r5;6"),
        "cr_then_lf_in_next_read": (3, 64, 4, b"abc\r\ndef\r\n"),
        "no_lines_asked": (0, 10, 1, b"a;b\n"),
        "utf8": (6, 4096, 1, "tempo;velocità\r1;2\r".encode("utf-8") + b"\xff\xc3\r"),
        "empty": (6, 4096, 1, b""),
        "nul_bytes": (3, 64, 2, b"\x00" * 7 + b"f\r\n"),
        "heading_too_long": (6, 8, 5, b"123456789;\n1\n"),
        "heading_at_bound": (6, 8, 5, b"12345678\r\n1\n"),
        "later_line_past_bound": (6, 10, 7, b"a;b\n1;2\n12345678\n"),
    }
    for name, (lines, bound, step, text) in seeds.items():
        write("csv_preview", name, struct.pack("<BHB", lines, bound, step - 1) + text)


if __name__ == "__main__":
    debug_message_seeds()
    gpx_seeds()
    layout_records_seeds()
    settings_seeds()
    session_info_seeds()
    lap_bounds_seeds()
    player_datagram_seeds()
    plot_properties_seeds()
    csv_preview_seeds()
