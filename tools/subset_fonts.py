#!/usr/bin/env python3
"""Regenerates the game's font subsets under data/fonts/ from Debian's font packages.

The text font keeps the characters listed in data/fonts/fonts.json; the icon font keeps the
glyphs of the icon table there (checked against the package's stylesheet, so a name that does
not match its code point is caught). Needs `pyftsubset` (Debian package `fonttools`) and the
packages fonts-quicksand and fonts-materialdesignicons-webfont.

    python3 tools/subset_fonts.py          # writes the subsets
    python3 tools/subset_fonts.py --check  # fails when a committed subset is out of date
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONFIG = os.path.join(ROOT, "data", "fonts", "fonts.json")


def stylesheet_codepoints(css_path):
    """Icon name -> code point from the icon package's stylesheet."""
    text = open(css_path, encoding="utf-8").read()
    found = {}
    for name, code in re.findall(r'\.mdi-([a-z0-9-]+):before\s*{\s*content:\s*"\\([0-9A-Fa-f]+)"',
                                 text):
        found[name] = int(code, 16)
    return found


def unicodes_of(font, config):
    if "characters" in font:
        return sorted({ord(c) for c in font["characters"]})
    known = stylesheet_codepoints(font["css"]) if os.path.exists(font.get("css", "")) else None
    codes = set()
    for icon in config["icons"]:
        code = int(icon["codepoint"], 16)
        if known is not None and known.get(icon["glyph"]) != code:
            sys.exit(f"{icon['name']}: '{icon['glyph']}' is not U+{icon['codepoint']} in "
                     f"{font['css']}")
        codes.add(code)
    return sorted(codes)


def subset(font, codes, output):
    if shutil.which("pyftsubset") is None:
        sys.exit("pyftsubset not found: install the Debian package fonttools")
    subprocess.run([
        "pyftsubset", font["source"],
        "--unicodes=" + ",".join(f"U+{c:04X}" for c in codes),
        "--output-file=" + output,
        "--layout-features=kern",
        "--no-hinting",
        "--notdef-outline",
        "--name-IDs=0,1,2,3,4,5,6,13,14",
        "--drop-tables+=FFTM,GDEF",
    ], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed subsets instead of writing them")
    args = parser.parse_args()
    config = json.load(open(CONFIG, encoding="utf-8"))
    stale = []
    with tempfile.TemporaryDirectory() as scratch:
        for font in config["fonts"]:
            target = os.path.join(ROOT, "data", font["file"])
            fresh = os.path.join(scratch, os.path.basename(target))
            subset(font, unicodes_of(font, config), fresh)
            if args.check:
                if not os.path.exists(target) or open(target, "rb").read() != open(fresh, "rb").read():
                    stale.append(font["file"])
            else:
                shutil.copyfile(fresh, target)
                print(f"{font['file']}: {os.path.getsize(target)} bytes")
    if stale:
        sys.exit("out of date: " + ", ".join(stale) + " (run python3 tools/subset_fonts.py)")


if __name__ == "__main__":
    main()
