#!/usr/bin/python3
"""Makes the game's font from the packaged one: the same glyphs under the family name
"Time and Space". The font licence reserves the original family name, so a modified copy
must carry another one. Also writes the licence text that goes beside the game.

usage: rename_font.py SOURCE.ttf OUTPUT.ttf COPYRIGHT-FILE LICENCE-OUTPUT
"""
import sys

from fontTools.ttLib import TTFont

FAMILY = "Time and Space"
STYLE = "Regular"
POSTSCRIPT = "TimeandSpace-Regular"


def rename(source, output):
    # recalcTimestamp=False keeps the head table's dates, so equal sources give equal bytes.
    font = TTFont(source, recalcTimestamp=False)
    names = font["name"]
    version = names.getDebugName(5) or "Version 1.0"
    replacements = {
        1: FAMILY,
        2: STYLE,
        3: version.replace("Version ", "") + ";" + POSTSCRIPT,
        4: FAMILY + " " + STYLE,
        6: POSTSCRIPT,
        16: FAMILY,
        17: STYLE,
    }
    for record in names.names:
        if record.nameID in replacements:
            record.string = replacements[record.nameID]
    # A signature would no longer match the changed name table.
    if "DSIG" in font:
        del font["DSIG"]
    # The game draws its labels at the top of strips only a little taller than the em of their
    # size (65 pixels for a 61-pixel em), and this face's accented capitals and descenders span
    # 1.3 em. A larger em square draws the same outlines at 78 % of that height, so that a label's
    # cell fits its strip, and the cell holds the tallest accent and the deepest descender of
    # Latin-1 (1060 and 238 units) with air above and below: no letter touches a strip's edge,
    # and no line's cell covers the descenders of the line above it at the pages' line pitch.
    font["head"].unitsPerEm = 1280
    os2 = font["OS/2"]
    os2.usWinAscent, os2.usWinDescent = 1100, 270
    font.save(output)


def licence(copyright_file, output):
    """The font's copyright stanza and licence from the Debian copyright file, as plain text."""
    with open(copyright_file, encoding="utf-8") as f:
        lines = f.read().splitlines()
    body, inside = [], False
    for line in lines:
        if line.startswith("Files:"):
            inside = line.strip() == "Files: *"
            continue
        if not inside:
            continue
        if line.startswith("Copyright:"):
            body.append("Copyright " + line[len("Copyright:"):].strip())
        elif line.startswith("License:"):
            body.append("")
            body.append("Licence: " + line[len("License:"):].strip())
        elif line.startswith(" "):
            text = line[1:]
            body.append("" if text.strip() == "." else text)
    header = [
        'The font "TimeandSpace-Regular.ttf" in Lumivex.data is Comfortaa Regular,',
        "renamed to " + '"' + FAMILY + '"' + " as the licence below asks of a modified version.",
        "",
    ]
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(header + body).rstrip() + "\n")


def main():
    if len(sys.argv) != 5:
        sys.stderr.write(__doc__)
        return 1
    rename(sys.argv[1], sys.argv[2])
    licence(sys.argv[3], sys.argv[4])
    return 0


if __name__ == "__main__":
    sys.exit(main())
