#!/usr/bin/python3
"""Reads the drawing written by DxfWriteTest.ExportForAnIndependentReader with ezdxf,
a DXF reader independent of this program, and checks its layers, tables and entities.

export.dxf is the export itself: a TABLES and an ENTITIES section without a HEADER.
A reader that finds no $ACADVER takes the file for DXF R12 and cannot load the
R2000 table records, so the check reads it behind a one-variable header naming
AC1015. export_full.dxf is the same drawing behind the program's own HEADER, CLASSES
and block definitions, read as it is.

Usage: check_dxf_export.py <export.dxf> <export_full.dxf>. Exit 0: all good,
1: a check failed, 77: ezdxf is not installed (ctest reports the test as skipped)."""
import io
import math
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)

VERSION_HEADER = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def close(a, b):
    return len(a) == len(b) and all(math.isclose(x, y, abs_tol=1e-9) for x, y in zip(a, b))


def check_drawing(doc, label):
    # The two layers of the drawing, in order, colour 7, none locked or off.
    layers = {l.dxf.name: l for l in doc.layers}
    for name, linetype in (("Normal", None), ("walls", "LT_1")):
        l = layers.get(name)
        if l is None:
            failures.append("%s: no layer %s (have %s)" % (label, name, sorted(layers)))
            continue
        check(l.dxf.color == 7, "%s: layer %s colour %s" % (label, name, l.dxf.color))
        check(not l.is_locked(), "%s: layer %s locked" % (label, name))
        if linetype:
            check(l.dxf.get("linetype") == linetype, "%s: layer %s line type %s" % (label, name, l.dxf.get("linetype")))

    linetypes = {lt.dxf.name for lt in doc.linetypes}
    want = {"ByBlock", "ByLayer", "Continuous"} | {"LT_%d" % i for i in range(12)}
    check(want <= linetypes, "%s: line types %s" % (label, sorted(linetypes)))
    check(doc.styles.has_entry("Standard"), "%s: no text style Standard" % label)
    style = doc.styles.get("Standard")
    if style is not None:
        check(style.dxf.font == "txt", "%s: Standard font %s" % (label, style.dxf.font))
    check(doc.appids.has_entry("ACAD"), "%s: no application ACAD" % label)
    check(doc.dimstyles.has_entry("ISO-25"), "%s: no dimension style ISO-25" % label)
    vports = doc.viewports.get("*Active")
    check(bool(vports), "%s: no *Active viewport" % label)
    if vports:
        vp = vports[0]
        # groups 10/20 carry the camera origin (12.5, -3.25), 40 the 640 wide view at zoom 1
        check(close(tuple(vp.dxf.lower_left)[:2], (12.5, -3.25)), "%s: viewport 10/20 %s" % (label, vp.dxf.lower_left))
        check(math.isclose(vp.dxf.height, 640.0), "%s: viewport height %s" % (label, vp.dxf.height))

    found = {e.dxf.handle: e for e in doc.entitydb.values() if e.dxftype() in ("LINE", "LWPOLYLINE")}
    check(sorted(found) == ["2A", "2B"], "%s: entities %s" % (label, sorted(found)))
    line = found.get("2A")
    if line is None or line.dxftype() != "LINE":
        failures.append("%s: no LINE 2A" % label)
    else:
        check(close(tuple(line.dxf.start), (0, 0, 0)), "%s: LINE start %s" % (label, line.dxf.start))
        check(close(tuple(line.dxf.end), (100, 50, 0)), "%s: LINE end %s" % (label, line.dxf.end))
        check(line.dxf.layer == "Normal", "%s: LINE layer %s" % (label, line.dxf.layer))
    rect = found.get("2B")
    if rect is None or rect.dxftype() != "LWPOLYLINE":
        failures.append("%s: no LWPOLYLINE 2B" % label)
    else:
        got = [(p[0], p[1]) for p in rect.get_points("xy")]
        want_pts = [(10, 20), (30, 20), (30, 5), (10, 5), (10, 20)]
        check(len(got) == 5 and all(close(a, b) for a, b in zip(got, want_pts)), "%s: rectangle %s" % (label, got))
        check(rect.dxf.layer == "walls", "%s: rectangle layer %s" % (label, rect.dxf.layer))


def main(export, full):
    with open(export, encoding="ascii") as f:
        text = f.read()
    check(text.startswith("0\nSECTION\n2\nTABLES\n") and text.endswith("0\nENDSEC\n0\nEOF\n"),
          "export.dxf frame")
    doc = ezdxf.read(io.StringIO(VERSION_HEADER + text))
    check_drawing(doc, "export.dxf")

    doc = ezdxf.readfile(full)
    check(doc.dxfversion == "AC1024", "export_full.dxf version %s" % doc.dxfversion)
    check(doc.header.get("$HANDSEED") is not None, "export_full.dxf: no $HANDSEED")
    check(doc.header.get("$DIMSTYLE") == "ISO-25", "export_full.dxf: $DIMSTYLE %s" % doc.header.get("$DIMSTYLE"))
    check(math.isclose(doc.header.get("$LIMMAX", (0, 0))[0], 420.0), "export_full.dxf: $LIMMAX")
    blocks = {b.name for b in doc.blocks}
    check({"*Model_Space", "*Paper_Space"} <= blocks, "export_full.dxf: blocks %s" % sorted(blocks))
    check_drawing(doc, "export_full.dxf")

    for f in failures:
        print("FAILED:", f)
    if not failures:
        print("ezdxf read both files with the expected layers, tables and entities")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
