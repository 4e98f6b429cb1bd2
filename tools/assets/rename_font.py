#!/usr/bin/python3
"""Makes the game's fonts from the packaged ones: the same glyphs of the regular and the bold
face under the family name "Time and Space". The font licence reserves the original family
name, so a modified copy must carry another one. Also writes the licence text that goes beside
the game.

usage: rename_font.py REGULAR.ttf BOLD.ttf OUTDIR COPYRIGHT-FILE LICENCE-OUTPUT
"""
import os
import sys

from fontTools.ttLib import TTFont

FAMILY = "Time and Space"
# The two faces: style name, PostScript name (also the file's name in the data pack).
FACES = (("Regular", "TimeandSpace-Regular"), ("Bold", "TimeandSpace-Bold"))


def rename(source, output, style, postscript):
    # recalcTimestamp=False keeps the head table's dates, so equal sources give equal bytes.
    font = TTFont(source, recalcTimestamp=False)
    names = font["name"]
    version = names.getDebugName(5) or "Version 1.0"
    replacements = {
        1: FAMILY,
        2: style,
        3: version.replace("Version ", "") + ";" + postscript,
        4: FAMILY + " " + style,
        6: postscript,
        16: FAMILY,
        17: style,
    }
    for record in names.names:
        if record.nameID in replacements:
            record.string = replacements[record.nameID]
    # A signature would no longer match the changed name table.
    if "DSIG" in font:
        del font["DSIG"]
    # The outlines keep the face's own em: text is drawn at the size asked for. Only the cell
    # changes: the face's Windows ascent (1285 units) leaves room for stacked accents far above
    # anything our texts use and would put a label's capitals below the middle of its strip. With
    # an ascent of 940 units the capitals (781) of a label drawn at the top of its strip stand
    # about in its middle (a 90-pixel strip at 60 points, a 65-pixel one at 46), and the cell,
    # with the face's own descent, is no taller than the pages' line pitch. Accents and
    # descenders may reach past the cell: the menus place each label by its own ink.
    os2 = font["OS/2"]
    os2.usWinAscent, os2.usWinDescent = 940, 234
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
        'The fonts "TimeandSpace-Regular.ttf" and "TimeandSpace-Bold.ttf" in Lumivex.data are',
        "Comfortaa Regular and Bold, renamed to " + '"' + FAMILY + '"' + " as the licence below",
        "asks of a modified version.",
        "",
    ]
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(header + body).rstrip() + "\n")


def main():
    if len(sys.argv) != 6:
        sys.stderr.write(__doc__)
        return 1
    for source, (style, postscript) in zip(sys.argv[1:3], FACES):
        rename(source, os.path.join(sys.argv[3], postscript + ".ttf"), style, postscript)
    licence(sys.argv[4], sys.argv[5])
    return 0


if __name__ == "__main__":
    sys.exit(main())
