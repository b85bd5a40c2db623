"""The encoding choice: the -e list in slotwright's spelling, or the
encodings a font covers well enough by slotwright's coverage report."""


from .status import BAD_ENCODINGS, InstallError


# The code pages among slotwright's encodings: LaTeX has no font encoding of
# that name, so they are never installed.
CODE_PAGES = ("KOI8-R", "CP850", "CP866", "CP1251", "MACCYR", "ISO1", "ISO5", "ISO15", "IBMPC")
DEFAULT_THRESHOLD = 90.0


def choose_encodings(coverage, encodings, threshold, deciding=None, latex_knows=None):
    """The TeX encodings (in `encodings` order, code pages left out) whose
    table's slots the deciding fonts (the family's regular upright ones;
    default: all) fill with their own glyphs to at least `threshold` per
    cent; look-alikes do not count. The other fonts that fall short are
    named in the reason. With `latex_knows` (a test of an encoding name),
    an encoding LaTeX has no definition file for is left out. Returns
    (chosen, [(encoding, chosen?, reason)]). coverage: font label ->
    parse_coverage rows."""
    deciding = [label for label in (deciding or coverage) if label in coverage] or list(coverage)
    chosen, reasons = [], []
    for encoding in encodings:
        if encoding in CODE_PAGES:
            continue
        if latex_knows is not None and not latex_knows(encoding):
            reasons.append((encoding, False, f"LaTeX has no {encoding.lower()}enc.def here"))
            continue
        shares = {}
        for label, rows in coverage.items():
            slots, own = rows.get(encoding, (0, 0))[:2]
            shares[label] = (100.0 * own / slots if slots else -1.0, own, slots)
        lacking = [label for label in deciding if shares[label][0] < 0]
        if lacking:
            reasons.append((encoding, False, f"{lacking[0]} has no coverage line for it"))
            continue
        weakest = min(deciding, key=lambda label: (shares[label][0], label))
        share, own, slots = shares[weakest]
        enough = share + 1e-9 >= threshold
        how = f"{weakest} fills {own} of {slots} slots with its own glyphs ({share:.1f}%)"
        if enough:
            short = sorted((label for label in coverage if label not in deciding
                            and shares[label][0] + 1e-9 < threshold), key=lambda l: shares[l][0])
            if short:
                how += "; " + ", ".join(f"{label} only {shares[label][1]} ({max(shares[label][0], 0):.1f}%)"
                                        for label in short)
            chosen.append(encoding)
            reasons.append((encoding, True, how))
        else:
            reasons.append((encoding, False, f"{how}, below {threshold:g}%"))
    return chosen, reasons


def parse_encoding_list(texts, known):
    """The encodings of -e options, in slotwright's spelling, each once."""
    result = []
    for text in texts:
        for item in text.split(","):
            item = item.strip().upper()
            if not item:
                continue
            if item in CODE_PAGES:
                raise InstallError(BAD_ENCODINGS, f"{item} is a code page, not a TeX font encoding: "
                                   "LaTeX has no font encoding of that name")
            if item not in known:
                raise InstallError(BAD_ENCODINGS, f"unknown encoding {item}; the TeX encodings are "
                                   + ", ".join(e for e in known if e not in CODE_PAGES))
            if item not in result:
                result.append(item)
    if not result:
        raise InstallError(BAD_ENCODINGS, "-e names no encoding")
    return result
