#!/usr/bin/env python3
"""Writes the starting corpus of the framework's fuzz targets (tests/fwk/fuzz/corpus).

Input layouts are those of fwk/fuzz/fuzzTargets.h. Variant records are in the
byte form of fwkVariant, little-endian (the x86-64 build). Run it again after
changing a seed; inputs saved from fuzzing runs live next to these files.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

SIZES = {1: 1, 2: 1, 3: 1, 4: 2, 5: 2, 6: 4, 7: 4, 8: 8, 9: 8, 10: 4, 11: 8}
PACK = {1: "b", 2: "b", 3: "B", 4: "h", 5: "H", 6: "i", 7: "I", 8: "q", 9: "Q", 10: "f", 11: "d"}


def record(type_code, rows, depth, items=(), n=None, raw=None):
    """Byte form: type, rows, depth, item byte count, then the items."""
    body = raw if raw is not None else b"".join(struct.pack("<" + PACK[type_code], v) for v in items)
    if n is None:
        n = len(body)
    return struct.pack("<IIII", type_code, rows, depth, n) + body


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def deserialize_seeds():
    t = "variant_deserialize"
    write(t, "f64_2x3", record(11, 2, 3, [1.0, 2.0, 3.0, 4.0, 5.0, 6.0]))
    write(t, "i32_scalar", record(6, 1, 1, [-7]))
    write(t, "char_text", record(1, 5, 1, raw=b"hello"))
    write(t, "f32_special", record(10, 1, 3, [math.nan, math.inf, -0.0]))
    write(t, "u64_max", record(9, 1, 1, [2**64 - 1]))
    write(t, "i8_row", record(2, 1, 4, [-128, -1, 0, 127]))
    # Records back to back, as in keyed records; the empty one needs a byte behind it.
    write(t, "two_records", record(5, 3, 1, [1, 2, 65535]) + record(8, 1, 2, [-(2**63), 2**63 - 1]))
    write(t, "u8_empty_then_byte", record(3, 0, 1) + b"\x00")
    write(t, "u8_empty_at_end", record(3, 0, 1))
    # Stored item count disagreeing with type, rows and depth (the reader ignores it).
    write(t, "wrong_count", record(4, 2, 1, [1, 2], n=999) + b"\x01")
    # Not readable.
    write(t, "truncated_items", record(11, 2, 3, raw=b"\x00" * 20, n=48))
    write(t, "truncated_header", record(11, 2, 3, [1.0])[:12])
    write(t, "huge_rows", record(11, 0xFFFFFFFF, 1, [1.0], n=8))
    write(t, "huge_rows_depth", record(9, 0xFFFFFFFF, 0xFFFFFFFF, [1], n=8))
    write(t, "rows_depth_wrap32", record(11, 0x10000, 0x10000, [1.0], n=0))
    write(t, "undefined_type", record(0, 1, 1, raw=b"\x01\x02\x03\x04"))
    write(t, "bad_type", record(200, 1, 1, raw=b"\x01\x02\x03\x04"))
    write(t, "depth0", record(4, 2, 0, raw=b"\x01\x02\x03\x04"))
    write(t, "empty", b"")


def scanf_seed(type_code, depth, rows, offset_choice, delimiters, line, other=False, bounded=False):
    flags = (depth - 1) | (rows << 2) | (offset_choice << 4) | (0x40 if other else 0) | (0x80 if bounded else 0)
    return bytes([type_code, flags, len(delimiters)]) + delimiters + line


def scanf_seeds():
    t = "variant_scanf"
    write(t, "f64_semicolons", scanf_seed(11, 2, 1, 0, b";", b"1.5;2;;3"))
    write(t, "i32_blank", scanf_seed(6, 3, 1, 0, b" ", b"12 abc 7"))
    write(t, "f64_empty_line", scanf_seed(11, 1, 1, 0, b",", b""))
    write(t, "char_tokens", scanf_seed(1, 1, 1, 0, b",", b"xyz, b"))
    write(t, "u8_wrap", scanf_seed(3, 2, 1, 0, b",", b"300,-1"))
    write(t, "i8_wrap", scanf_seed(2, 1, 1, 0, b",", b"200"))
    write(t, "i64_limits", scanf_seed(8, 2, 1, 0, b",", b"-9223372036854775808,9223372036854775807"))
    write(t, "u64_max", scanf_seed(9, 1, 1, 0, b",", b"18446744073709551615"))
    write(t, "u16_last_row", scanf_seed(5, 2, 3, 1, b" ", b"65535 65536"))
    write(t, "f32_special", scanf_seed(10, 1, 1, 0, b",", b"1e40,nan,-inf,0x1p3"))
    write(t, "csv_mixed_delims", scanf_seed(11, 1, 2, 0, b",;\t", b"time,1;2\t3.25,,"))
    write(t, "blank_token", scanf_seed(6, 1, 1, 0, b",", b"1, ,3"))
    write(t, "type_mismatch", scanf_seed(11, 1, 1, 0, b",", b"1,2", other=True))
    write(t, "offset_at_rows", scanf_seed(11, 1, 1, 2, b",", b"1,2"))
    write(t, "offset_beyond", scanf_seed(11, 1, 1, 3, b",", b"1,2"))
    write(t, "bounded_widen", scanf_seed(6, 1, 1, 0, b",", b"1,2,3,4,5", bounded=True))
    write(t, "undefined_type", scanf_seed(0, 1, 1, 0, b",", b"1,2"))
    write(t, "percent_text", scanf_seed(11, 1, 1, 0, b",", b"%s%n,%d"))


def path_seed(separator, text):
    return bytes([len(separator)]) + separator + text


def path_seeds():
    t = "path_tokens"
    write(t, "three_branches", path_seed(b"::", b"a::b::c"))
    write(t, "leading_sep", path_seed(b"::", b"::a"))
    write(t, "trailing_sep", path_seed(b"::", b"a::"))
    write(t, "double_sep", path_seed(b"::", b"a::::b"))
    write(t, "odd_colons", path_seed(b"::", b":::::"))
    write(t, "empty_path", path_seed(b"::", b""))
    write(t, "item_path", path_seed(b"::", b"Orvane::Session 1::Lap 3::nEngine"))
    write(t, "csv_commas", path_seed(b",", b",a,,b,"))
    write(t, "csv_header", path_seed(b";", b"time;speed;rpm;gear"))
    write(t, "file_path", path_seed(b"/", b"/x/y/z.csv"))
    write(t, "overlapping_sep", path_seed(b"abab", b"abababab"))
    write(t, "percent_sep", path_seed(b"%s:", b"a%s:b%n"))
    write(t, "empty_sep", path_seed(b"", b"abc"))


def user_record(key, value, length=None):
    """One keyed record: length word, key and NUL, then the value's byte form."""
    body = key + b"\x00" + value
    if length is None:
        length = 4 + len(body)
    return struct.pack("<I", length) + body


def user_list(records, count=None):
    return struct.pack("<i", len(records) if count is None else count) + b"".join(records)


def userdata_seeds():
    t = "userdata_deserialize"
    text7 = record(1, 2, 1, raw=b"7\x00")
    # The worked example: key x, the text 7 with its NUL (28 bytes).
    write(t, "one_text", user_list([user_record(b"x", text7)]))
    write(t, "empty_list", user_list([]))
    write(t, "zero_bytes_5120", b"\x00" * 5120)
    write(t, "layout_props", user_list([
        user_record(b"geometry", record(1, 12, 1, raw=b"0,0,640,480\x00")),
        user_record(b"", record(11, 1, 2, [0.5, -2.0])),
        user_record(b"x", record(6, 1, 1, [42]))]))
    write(t, "same_key_twice", user_list([user_record(b"k", text7), user_record(b"k", record(3, 1, 1, [9]))]))
    # A value without items ends the bytes.
    write(t, "empty_value_at_end", user_list([user_record(b"e", record(3, 0, 1))]))
    # Stored length larger than the contents: the next record starts after it.
    write(t, "long_record", user_list([user_record(b"a", text7, length=30) + b"\xee" * 6,
                                       user_record(b"b", text7)]))
    # Not readable.
    write(t, "negative_count", user_list([user_record(b"x", text7)], count=-1))
    write(t, "count_too_large", user_list([user_record(b"x", text7)], count=2))
    write(t, "huge_count", user_list([], count=0x7FFFFFFF))
    write(t, "short_count", b"\x01\x00")
    write(t, "length_past_end", user_list([user_record(b"x", text7, length=200)]))
    write(t, "length_below_contents", user_list([user_record(b"x", text7, length=21)]))
    write(t, "length_zero", user_list([user_record(b"x", text7, length=0)]))
    write(t, "key_without_nul", user_list([struct.pack("<I", 24) + b"x" * 20]))
    write(t, "unknown_type", user_list([user_record(b"x", record(200, 1, 1, raw=b"\x01\x02\x03\x04"))]))
    write(t, "undefined_type", user_list([user_record(b"x", record(0, 1, 1, raw=b"\x01"))]))
    write(t, "items_past_record", user_list([user_record(b"x", record(11, 2, 3, [1.0]), length=34)]))
    write(t, "rows_depth_wrap", user_list([user_record(b"x", record(11, 0xFFFFFFFF, 0xFFFFFFFF, [1.0], n=8))]))


def formula_seed(slot, flag, path):
    """Slot byte (value % 4 - 1), flag byte, path text."""
    return bytes([(slot + 1) % 4, flag & 0xFF]) + path


def formula_seeds():
    t = "formula_paths"
    derived = b"/::SECTION_DERIVED::Orvane::5.000000Hz"
    write(t, "derived_channel", formula_seed(0, 0, derived + b"::dSpeed"))
    write(t, "derived_channel_flag", formula_seed(0, 1, derived + b"::dSpeed"))
    write(t, "data_channel", formula_seed(0, 0, b"/::SECTION_DATA::Orvane::5.000000Hz::vSpeed"))
    write(t, "macro", formula_seed(0, 0, b"/::SECTION_USER::lap"))
    write(t, "macro_slot_closed", formula_seed(1, 0, b"/::SECTION_USER::lap"))
    write(t, "channel_slot_closed", formula_seed(1, 0, derived + b"::dSpeed"))
    write(t, "group", formula_seed(0, 0, b"/::SECTION_DATA::Orvane"))
    write(t, "time_dimension", formula_seed(0, 0, derived))
    write(t, "section_root", formula_seed(0, 0, b"/::SECTION_DERIVED"))
    write(t, "missing_item", formula_seed(0, 0, derived + b"::nothing"))
    write(t, "bad_slot", formula_seed(-1, 0, derived + b"::dSpeed"))
    write(t, "slot_two", formula_seed(2, 0, b"/::SECTION_USER::lap"))
    write(t, "empty_path", formula_seed(0, 0, b""))
    write(t, "separators_only", formula_seed(0, 0, b"::::::"))
    write(t, "no_root", formula_seed(0, 0, b"SECTION_DATA::Orvane::5.000000Hz::vSpeed"))
    write(t, "unknown_section", formula_seed(0, 0, b"/::SECTION_OTHER::Orvane"))
    write(t, "script_text", formula_seed(0, 0, b"return [expr 0]"))
    write(t, "long_branch", formula_seed(0, 0, b"/::SECTION_DATA::" + b"x" * 300))
    write(t, "nul_inside", formula_seed(0, 0, b"/::SECTION_USER::lap\x00tail"))


if __name__ == "__main__":
    deserialize_seeds()
    scanf_seeds()
    path_seeds()
    userdata_seeds()
    formula_seeds()
