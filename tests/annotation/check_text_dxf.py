#!/usr/bin/python3
"""Reads the texts written by TextTest.DxfExportForAnIndependentReader with ezdxf, a
DXF reader independent of this program: the TEXT and the MTEXT come back with their
text, height and insertion point.

Usage: check_text_dxf.py <texts.dxf> <texts.txt>. Exit 0: all good, 1: a check failed,
77: ezdxf is not installed (ctest reports the test as skipped)."""
import math
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)

doc = ezdxf.readfile(sys.argv[1])
ax, ay, bx, by = (float(v) for v in open(sys.argv[2]).read().split())
found = {e.dxf.handle: e for e in doc.modelspace()}
# 200 twips of Tahoma, which the tests' fonts give as DejaVu Sans: the text figure has
# 15 twips to a drawing unit in a view of one pixel a unit (96 dots per inch), an em of
# 200 / 15 units. The height written is that of the capitals (DejaVu Sans' H is 1493
# of its 2048 units high); the baseline lies the ascent (1901 of 2048) below the top.
EM = 200 / 15
HEIGHT = EM * 1493 / 2048
ASCENT = EM * 1901 / 2048
failures = []
text = found.get("5A")
mtext = found.get("5B")
if text is None or text.dxftype() != "TEXT":
    failures.append("no TEXT 5A")
else:
    if text.dxf.text != "Hello":
        failures.append("TEXT text %r" % text.dxf.text)
    if not math.isclose(text.dxf.height, HEIGHT, abs_tol=1e-3):
        failures.append("TEXT height %s" % text.dxf.height)
    # The baseline of the one line lies the ascent below the frame's top-left corner.
    if not (math.isclose(text.dxf.insert[0], ax, abs_tol=1e-5) and math.isclose(text.dxf.insert[1], ay - ASCENT, abs_tol=1e-3)):
        failures.append("TEXT insert %s" % (text.dxf.insert,))
if mtext is None or mtext.dxftype() != "MTEXT":
    failures.append("no MTEXT 5B")
else:
    if mtext.text != "m" * 600:
        failures.append("MTEXT text of %d characters" % len(mtext.text))
    if not math.isclose(mtext.dxf.char_height, HEIGHT, abs_tol=1e-3):
        failures.append("MTEXT height %s" % mtext.dxf.char_height)
    if not (math.isclose(mtext.dxf.insert[0], bx, abs_tol=1e-5) and math.isclose(mtext.dxf.insert[1], by, abs_tol=1e-5)):
        failures.append("MTEXT insert %s" % (mtext.dxf.insert,))
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
