#!/usr/bin/python3
"""Writes DXF files of known geometry with ezdxf (an independent writer), one per case
the import must read exactly; DxfImportTest.EzdxfFilesKeepTheirNumbers imports them and
checks the numbers the figures hold against the values written here.

Usage: make_dxf_cases.py OUT_DIR
Exits 77 (skipped) without ezdxf.
"""
import math
import os
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf not available: skipped")
    sys.exit(77)


def older_form(out):
    # The older form (AC1009): no subclass markers, tables and entities alike.
    doc = ezdxf.new("R12")
    doc.layers.add("WALLS", color=3)
    blk = doc.blocks.new("PART")
    blk.add_line((0, 0), (1, 0))
    msp = doc.modelspace()
    msp.add_line((1.5, 2.25, 0), (7.75, -3.5, 1.25), dxfattribs={"layer": "WALLS"})
    msp.add_circle((10, 20), 4.5)
    msp.add_arc((-5, 5), 2.5, 30, 120)
    msp.add_text("R12", dxfattribs={"insert": (3, 4), "height": 1.5})
    msp.add_blockref("PART", (50, 60))
    doc.saveas(os.path.join(out, "older_form.dxf"))


def survey(out):
    # Survey coordinates: a line 0.01 long near x = 2,500,000.
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_line((2500000.0, 1200000.0), (2500000.01, 1200000.0))
    msp.add_circle((2500123.456789, 1200456.123456), 0.015)
    doc.saveas(os.path.join(out, "survey.dxf"))


def polyline(out):
    # A quarter circle of radius 10 by its bulge, then a straight segment, at z 5, with
    # a width no line figure keeps.
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    bulge = math.tan(math.radians(90) / 4)
    msp.add_lwpolyline([(10, 0, 0, 0, bulge), (0, 10, 0, 0, 0), (-5, 10, 0, 0, 0)], format="xyseb",
                       dxfattribs={"elevation": 5, "const_width": 0.5})
    doc.saveas(os.path.join(out, "polyline.dxf"))


def texts(out):
    doc = ezdxf.new("R2010")
    doc.styles.new("NARROW", dxfattribs={"font": "arial.ttf", "width": 0.8})
    msp = doc.modelspace()
    msp.add_text("Turned", dxfattribs={"insert": (10, 20, 0), "height": 2.5, "rotation": 30, "style": "NARROW"})
    centred = msp.add_text("Centred", dxfattribs={"height": 2.0})
    centred.set_placement((40, 5), align=ezdxf.enums.TextEntityAlignment.BOTTOM_CENTER)
    msp.add_mtext("Two\\Plines", dxfattribs={"insert": (100, 50, 0), "char_height": 3.0, "attachment_point": 1,
                                             "text_direction": (0, 1, 0)})
    doc.saveas(os.path.join(out, "texts.dxf"))


def spline(out):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    points = [(0, 0, 0), (1, 2, 0), (3, 2, 0), (4, 0, 0)]
    msp.add_rational_spline(points, [1.0, 0.5, 2.0, 1.0], degree=3, knots=[0, 0, 0, 0, 1, 1, 1, 1])
    doc.saveas(os.path.join(out, "spline.dxf"))


def insert_circle(out):
    # A circle of radius 4 at (10, 0) in a block, placed at (100, 50) doubled and turned
    # a quarter: its centre goes to (100, 70), its radius to 8. An arc with it.
    doc = ezdxf.new("R2010")
    blk = doc.blocks.new("RING")
    blk.add_circle((10, 0), 4)
    blk.add_arc((0, 10), 1, 0, 90)
    blk.add_polyline2d([(0, 0), (1, 1), (2, 0)])  # a kind that is not read, lost per copy
    msp = doc.modelspace()
    msp.add_blockref("RING", (100, 50), dxfattribs={"xscale": 2, "yscale": 2, "zscale": 2, "rotation": 90})
    ref = msp.add_blockref("RING", (0, 0))
    ref.grid(size=(5, 5), spacing=(100, 100))
    doc.saveas(os.path.join(out, "insert_circle.dxf"))


def nested_later(out):
    # Block OUTER holds a line and an insert of INNER, which the BLOCKS section defines
    # after it; INNER holds a circle of radius 1 at (5, 0). OUTER placed at (100, 0).
    doc = ezdxf.new("R2010")
    outer = doc.blocks.new("OUTER")
    outer.add_line((0, 0), (10, 0))
    outer.add_blockref("INNER", (0, 20), dxfattribs={"xscale": 3, "yscale": 3, "zscale": 3})
    inner = doc.blocks.new("INNER")
    inner.add_circle((5, 0), 1)
    doc.modelspace().add_blockref("OUTER", (100, 0))
    doc.saveas(os.path.join(out, "nested_later.dxf"))


def spline_degrees(out):
    # Open clamped splines of degree 1, 2 and 5, and a rational quadratic quarter circle
    # of radius 10 about the origin (weights 1, 1/sqrt(2), 1).
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_open_spline([(0, 0), (10, 0), (10, 10)], degree=1)
    msp.add_open_spline([(0, 20), (5, 30), (10, 20), (15, 30)], degree=2)
    msp.add_open_spline([(i, (i % 2) * 4 + 40) for i in range(8)], degree=5)
    msp.add_rational_spline([(10, 0), (10, 10), (0, 10)], [1.0, math.sqrt(0.5), 1.0], degree=2,
                            knots=[0, 0, 0, 1, 1, 1])
    doc.saveas(os.path.join(out, "spline_degrees.dxf"))


def small_arcs(out):
    # Arcs of a CNC contour down to a millionth: radius, start and end angle (degrees).
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    for i, (r, a0, a1) in enumerate(SMALL_ARCS):
        msp.add_arc((10 * i, 0), r, a0, a1)
    doc.saveas(os.path.join(out, "small_arcs.dxf"))


SMALL_ARCS = [
    (1e-6, 0, 90),
    (1e-6, 10, 10 + math.degrees(1e-6)),
    (1, 30, 30 + math.degrees(1e-6)),
    (1, 89, 91),
    (250, 359.5, 0.5),
    (0.002, 45, 47.5),
]


def encodings(out):
    # Texts and layer names beyond ASCII: an R2000 file in its code page 1252, one in
    # 1251 (Cyrillic), and an R2010 file, which is UTF-8 whatever its code page says.
    for name, version, codepage in (("text_1252.dxf", "R2000", "ANSI_1252"), ("text_1251.dxf", "R2000", "ANSI_1251"),
                                    ("text_utf8.dxf", "R2010", "ANSI_1252")):
        doc = ezdxf.new(version)
        doc.encoding = "cp" + codepage[5:]  # writes $DWGCODEPAGE with it
        layer = "Стены" if codepage == "ANSI_1251" else "Fællesrum"
        doc.layers.add(layer)
        msp = doc.modelspace()
        msp.add_text("Fællesrum" if codepage != "ANSI_1251" else "Кухня", dxfattribs={"layer": layer, "height": 1})
        # Code page 1251 has no "²" (ezdxf would write it as "\xb2").
        msp.add_mtext("Bad 4,5 m²" if codepage != "ANSI_1251" else "Bad 4,5", dxfattribs={"insert": (0, 10), "char_height": 1})
        doc.saveas(os.path.join(out, name))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for case in (older_form, survey, polyline, texts, spline, insert_circle, nested_later, spline_degrees,
                 small_arcs, encodings):
        case(out)


if __name__ == "__main__":
    main()
