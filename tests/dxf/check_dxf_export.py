#!/usr/bin/python3
"""Reads the drawings written by DxfWriteTest.ExportForAnIndependentReader with ezdxf,
a DXF reader independent of this program, audits them and checks their content.

export.dxf is the export of a drawing of two lines, an open polyline, a rectangle and
a group of a line and a rectangle, on the layers "Normal" and "walls". It must load
as it is, pass ezdxf's audit with no error and nothing to fix, give every record its
own handle and name no handle that is not in the file, name a current layer that its
LAYER table holds, and hold all entities in model space. header.dxf is the full header writer's HEADER and CLASSES with the
tables and the block definitions.

Usage: check_dxf_export.py <export.dxf> <header.dxf>. Exit 0: all good, 1: a check
failed, 77: ezdxf is not installed (ctest reports the test as skipped)."""
import math
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def close(a, b):
    return len(a) == len(b) and all(math.isclose(x, y, abs_tol=1e-9) for x, y in zip(a, b))


def group_pairs(path):
    """The file's (code, value) pairs, read line by line without ezdxf."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    check(len(lines) % 2 == 0, "%s: odd number of lines" % path)
    return [(int(lines[i]), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def check_handles(path):
    """Handles given (5, 105) are unique, pointers (330-369, 390-399) name given ones,
    and $HANDSEED lies above them all."""
    pairs = group_pairs(path)
    given, pointers, seed, section = [], [], None, None
    for i, (code, value) in enumerate(pairs):
        if code == 2 and i > 0 and pairs[i - 1] == (0, "SECTION"):
            section = value
            continue
        if section == "HEADER":
            if code == 9 and value == "$HANDSEED":
                seed = int(pairs[i + 1][1], 16)
            continue
        if code in (5, 105):
            given.append(int(value, 16))
        elif 330 <= code <= 369 or 390 <= code <= 399:
            pointers.append(value)
    check(len(given) == len(set(given)), "handles given twice: %s" %
          sorted("%X" % h for h in set(given) if given.count(h) > 1))
    check(0 not in given, "the null handle is given")
    missing = sorted({p for p in pointers if p != "0" and int(p, 16) not in set(given)})
    check(not missing, "handles named but not in the file: %s" % missing)
    check(seed is not None and seed > max(given), "$HANDSEED %s not above %X" % (seed, max(given)))


def check_current_layer(path, label):
    """$CLAYER names a layer of the file's own LAYER table, read without ezdxf, which
    would add a missing layer "0" itself."""
    pairs = group_pairs(path)
    current, layers, record = None, [], None
    for i, (code, value) in enumerate(pairs):
        if code == 0:
            record = value
        elif code == 9 and value == "$CLAYER" and i + 1 < len(pairs):
            current = pairs[i + 1][1]
        elif record == "LAYER" and code == 2:
            layers.append(value)
    check(current in layers, "%s: $CLAYER %r is not in the LAYER table %s" % (label, current, layers))


def check_tables(doc, label):
    layers = {l.dxf.name: l for l in doc.layers}
    # A layer without a line type of its own is drawn solid; one without a colour is 7; a
    # hidden one is off (its colour negative); a locked one has flag 4.
    for name, linetype, colour, off, locked in (("Normal", "CONTINUOUS", 7, False, False),
                                                ("walls", "LT_1", 3, True, True)):
        l = layers.get(name)
        if l is None:
            failures.append("%s: no layer %s (have %s)" % (label, name, sorted(layers)))
            continue
        check(l.color == colour, "%s: layer %s colour %s" % (label, name, l.color))
        check(l.is_off() == off, "%s: layer %s off %s" % (label, name, l.is_off()))
        check(l.is_locked() == locked, "%s: layer %s locked %s" % (label, name, l.is_locked()))
        check(l.dxf.get("linetype", "").upper() == linetype.upper(),
              "%s: layer %s line type %s" % (label, name, l.dxf.get("linetype")))
    linetypes = {lt.dxf.name for lt in doc.linetypes}
    want = {"ByBlock", "ByLayer", "Continuous"} | {"LT_%d" % i for i in range(12)}
    check(want <= linetypes, "%s: line types %s" % (label, sorted(linetypes)))
    style = doc.styles.get("Standard")
    check(style is not None and style.dxf.font == "txt", "%s: text style Standard" % label)
    check(doc.appids.has_entry("ACAD"), "%s: no application ACAD" % label)
    check(doc.dimstyles.has_entry("ISO-25"), "%s: no dimension style ISO-25" % label)
    vports = doc.viewports.get("*Active")
    check(bool(vports), "%s: no *Active viewport" % label)
    if vports:
        vp = vports[0]
        # groups 10/20 carry the camera origin (12.5, -3.25), 40 the 640 wide view at zoom 1
        check(close(tuple(vp.dxf.lower_left)[:2], (12.5, -3.25)), "%s: viewport 10/20 %s" % (label, vp.dxf.lower_left))
        check(math.isclose(vp.dxf.height, 640.0), "%s: viewport height %s" % (label, vp.dxf.height))
    blocks = {b.name.upper() for b in doc.blocks}
    check({"*MODEL_SPACE", "*PAPER_SPACE"} <= blocks, "%s: blocks %s" % (label, sorted(blocks)))


# The entities of export.dxf in figure-list order, the group's members in place of
# the group: type, layer, points (x, y, z for a LINE; x, y for a polyline).
ENTITIES = [
    ("LINE", "Normal", [(0, 0, 0), (100, 50, 0)]),
    ("LWPOLYLINE", "Normal", [(0, 0), (10.5, 0), (10.5, -3)]),
    ("LWPOLYLINE", "walls", [(10, 20), (30, 20), (30, 5), (10, 5), (10, 20)]),
    ("LINE", "Normal", [(-5, -5, 0), (-20, -40, 0)]),
    ("LWPOLYLINE", "walls", [(-50, 0), (-40, 0), (-40, 10), (-50, 10), (-50, 0)]),
]


def read_audited(path, label):
    """The export read by ezdxf, with its handles checked, audited with no error and
    nothing to fix, version AC1024 and nothing in paper space."""
    check_handles(path)
    check_current_layer(path, label)
    doc = ezdxf.readfile(path)
    check(doc.dxfversion == "AC1024", "%s version %s" % (label, doc.dxfversion))
    auditor = doc.audit()
    for e in auditor.errors:
        failures.append("%s audit error %s: %s" % (label, e.code, e.message))
    for e in auditor.fixes:
        failures.append("%s audit fix %s: %s" % (label, e.code, e.message))
    paper = sum(len(doc.layout(name)) for name in doc.layout_names() if name != "Model")
    check(paper == 0, "%s: %d entities in paper space" % (label, paper))
    return doc


def check_export(path):
    doc = read_audited(path, "export.dxf")
    check_tables(doc, "export.dxf")

    msp = list(doc.modelspace())
    check(len(msp) == len(ENTITIES), "export.dxf: %d entities in model space" % len(msp))
    for e, (kind, layer, points) in zip(msp, ENTITIES):
        label = "export.dxf %s %s" % (e.dxftype(), e.dxf.handle)
        check(e.dxftype() == kind, "%s: expected %s" % (label, kind))
        check(e.dxf.layer == layer, "%s: layer %s" % (label, e.dxf.layer))
        if e.dxftype() == "LINE":
            got = [tuple(e.dxf.start), tuple(e.dxf.end)]
        elif e.dxftype() == "LWPOLYLINE":
            got = [(p[0], p[1]) for p in e.get_points("xy")]
        else:
            continue
        check(len(got) == len(points) and all(close(a, b) for a, b in zip(got, points)),
              "%s: points %s" % (label, got))


def check_header(path):
    doc = ezdxf.readfile(path)
    check(doc.dxfversion == "AC1024", "header.dxf version %s" % doc.dxfversion)
    check(doc.header.get("$HANDSEED") is not None, "header.dxf: no $HANDSEED")
    check(doc.header.get("$DIMSTYLE") == "ISO-25", "header.dxf: $DIMSTYLE %s" % doc.header.get("$DIMSTYLE"))
    check(math.isclose(doc.header.get("$LIMMAX", (0, 0))[0], 420.0), "header.dxf: $LIMMAX")
    check_tables(doc, "header.dxf")


def report(success):
    """Prints the failures, or success when there is none; the exit code."""
    for f in failures:
        print("FAILED:", f)
    if not failures:
        print(success)
    return 1 if failures else 0


def main(export, header):
    check_export(export)
    check_header(header)
    return report("ezdxf read and audited the export cleanly, with the expected tables and entities")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
