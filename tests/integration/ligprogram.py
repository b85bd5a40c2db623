"""The ligature program of a TeX font, read from tftopl's or afm2tfm's
property list, and the "% LIGKERN" lines of an encoding file.

A ligature is (left, right, operation, result): left and result are slots,
right a slot or BOUNDARY (the end of a word), operation one of the property
list's words LIG, LIG/, /LIG, /LIG/ (with > forms). The LIGKERN operators
of afm2tfm map onto them: =: is LIG, =:| is LIG/ (the right character is
kept), |=: is /LIG (the left one is kept), |=:| is /LIG/.
"""

import re

BOUNDARY = "boundary"

OPERATORS = {"=:": "LIG", "=:|": "LIG/", "|=:": "/LIG", "|=:|": "/LIG/", "=:|>": "LIG/>", "|=:>": "/LIG>",
             "|=:|>": "/LIG/>", "|=:|>>": "/LIG/>>"}

_CHARACTER = r"(?:C \S|O [0-7]+|D [0-9]+|H [0-9A-Fa-f]+)"


def character_code(token):
    """The code of a property list character: C a, O 141, D 97 or H 61."""
    kind, value = token.split(" ", 1)
    if kind == "C":
        return ord(value)
    return int(value, {"O": 8, "D": 10, "H": 16}[kind])


def read_property_list(text):
    """(boundary char or None, [ligatures]) of a PL or VPL text. Kerns are
    passed over; SKIP instructions are not followed (none of the fonts read
    here has one, and a program with one is reported)."""
    boundary = None
    found = re.search(r"^\(BOUNDARYCHAR (" + _CHARACTER + r")\)", text, re.M)
    if found:
        boundary = character_code(found.group(1))
    start = text.find("(LIGTABLE")
    if start < 0:
        return boundary, []
    ligatures, labels, open_set = [], [], False
    for line in text[start:].splitlines()[1:]:
        line = line.strip()
        if line == ")":
            break
        label = re.match(r"\(LABEL (" + _CHARACTER + r"|BOUNDARYCHAR)\)", line)
        if label:
            if not open_set:
                labels = []
            open_set = True
            labels.append(BOUNDARY if label.group(1) == "BOUNDARYCHAR" else character_code(label.group(1)))
            continue
        if line.startswith("(STOP)"):
            open_set = False
            continue
        if line.startswith("(SKIP"):
            raise ValueError("a ligature program with SKIP: " + line)
        lig = re.match(r"\((/?LIG/?>{0,2}) (" + _CHARACTER + r") (" + _CHARACTER + r")\)", line)
        if lig:
            right = character_code(lig.group(2))
            if boundary is not None and right == boundary:
                right = BOUNDARY
            for left in labels:
                ligatures.append((left, right, lig.group(1), character_code(lig.group(3))))
    return boundary, ligatures


def read_ligkern_lines(enc_text):
    """The "% LIGKERN" lines of an encoding file: the boundary character
    declared (|| = N), or None, and the ligature rules as (first, second,
    operation, result) glyph names, second BOUNDARY for ||."""
    boundary, rules = None, []
    for line in enc_text.splitlines():
        if not line.startswith("% LIGKERN "):
            continue
        for statement in line[len("% LIGKERN "):].split(";"):
            words = statement.split()
            if not words:
                continue
            if len(words) == 3 and words[0] == "||" and words[1] == "=":
                boundary = int(words[2])
            elif len(words) == 4 and words[2] in OPERATORS:
                second = BOUNDARY if words[1] == "||" else words[1]
                rules.append((words[0], second, OPERATORS[words[2]], words[3]))
            else:
                raise ValueError("a LIGKERN statement this reader does not know: " + statement)
    return boundary, rules
