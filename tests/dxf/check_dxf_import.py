#!/usr/bin/python3
"""Compares the figures the DXF import made from each sample file, per kind, in the
drawing and in each block, with the entities ezdxf (an independent reader) finds there.

Usage: check_dxf_import.py COUNTS.tsv SAMPLE_DIR
COUNTS.tsv lines: file, scope ("*" for the drawing, else the block name), kind, count.
Exits 77 (skipped) without ezdxf. Files of the older form without subclass markers
are compared as well.
"""
import collections
import io
import os
import sys

try:
    import ezdxf
    from ezdxf import recover
except ImportError:
    print("ezdxf not available: skipped")
    sys.exit(77)

# The differences by design, as rules applied to ezdxf's entities (kind, reason):
DIFFERENCES = [
    ("LINE and LWPOLYLINE", "both become line figures; a polyline of fewer than two vertices is skipped"),
    ("CIRCLE", "a radius of zero or below makes no circle (refused and told)"),
    ("SPLINE", "splines are read from control points and points + degree + 1 knots (degree 1 to 64); others are skipped and told"),
    ("TEXT, MTEXT, ATTRIB, ATTDEF", "all four become text figures (attributes are read as text), except a block's "
     "ATTDEFs, the templates of the ATTRIBs its inserts carry"),
    ("paper space", "the entities of paper-space layouts are left out of the model (and told)"),
    ("INSERT", "an insert with column and row counts makes count(70) x count(71) placed copies"),
    ("blocks", "blocks ezdxf makes itself (arrow heads whose name the file never holds) are not compared"),
    ("POLYLINE, ELLIPSE", "old-style polylines (with VERTEX records) and ellipses are not read; passed over and told"),
    ("other kinds", "POINT, SOLID, HATCH, IMAGE, DIMENSION, ... are passed over and told"),
]

HEADER = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n0\nENDSEC\n"


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"AutoCAD Binary DXF"):
        return None, data  # refused by the import, and told
    text = data.decode("cp1252", errors="replace")
    if "$ACADVER" not in text:
        text = HEADER + text
    try:
        return ezdxf.read(io.StringIO(text)), data
    except Exception:
        doc, _ = recover.read(io.BytesIO(text.encode("cp1252", errors="replace")))
        return doc, data


def kind_counts(entities, in_block=False):
    c = collections.Counter()
    for e in entities:
        t = e.dxftype()
        if t == "LINE":
            c["line"] += 1
        elif t == "LWPOLYLINE":
            if len(e) >= 2:
                c["line"] += 1
        elif t == "CIRCLE":
            if e.dxf.radius > 0:
                c["circle"] += 1
        elif t == "ARC":
            if e.dxf.radius > 0:
                c["arc"] += 1
        elif t == "SPLINE":
            n = len(e.control_points)
            d = e.dxf.degree
            if 1 <= d <= 64 and n >= d + 1 and len(e.knots) == n + d + 1:
                c["spline"] += 1
        elif t in ("TEXT", "MTEXT") or (t == "ATTDEF" and not in_block):
            c["text"] += 1
        elif t == "INSERT":
            c["insert"] += max(1, e.dxf.get("column_count", 1)) * max(1, e.dxf.get("row_count", 1))
            c["text"] += len(e.attribs)
    return c


def main():
    counts_path, sample_dir = sys.argv[1], sys.argv[2]
    ours = collections.defaultdict(collections.Counter)
    files = set()
    with open(counts_path) as f:
        for line in f:
            name, scope, kind, n = line.rstrip("\n").split("\t")
            ours[(name, scope)][kind] = int(n)
            files.add(name)
    for root, _, names in os.walk(sample_dir):
        for n in names:
            if n.lower().endswith(".dxf"):
                files.add(os.path.relpath(os.path.join(root, n), sample_dir))
    failures = 0
    compared = 0
    for name in sorted(files):
        doc, data = load(os.path.join(sample_dir, name))
        if doc is None:
            continue
        theirs = {}
        theirs["*"] = kind_counts(doc.modelspace())
        for b in doc.blocks:
            if b.name.lower() in ("*model_space", "*paper_space") or b.name.lower().startswith("*paper_space"):
                continue
            if b.name.encode("cp1252", errors="replace") not in data:
                continue
            c = kind_counts(b, in_block=True)
            if c:
                theirs[b.name] = c
        scopes = set(theirs) | {s for (f, s) in ours if f == name}
        for scope in sorted(scopes):
            want = {k: v for k, v in theirs.get(scope, collections.Counter()).items() if v}
            got = {k: v for k, v in ours.get((name, scope), collections.Counter()).items() if v}
            compared += 1
            if want != got:
                failures += 1
                print(f"{name} [{scope}]: ours {got}, ezdxf {want}")
    print(f"{compared} scopes compared, {failures} differ")
    print("Differences by design:")
    for kind, why in DIFFERENCES:
        print(f"  {kind}: {why}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
