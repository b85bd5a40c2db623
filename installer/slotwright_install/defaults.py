"""The encodings a run without -e installs: T1 and TS1, and each script
encoding (T2A for Cyrillic, LGR for Greek, T5 for Vietnamese) whose letter
slots (scripts.py) the regular font fills with its own glyphs to the
threshold; and the fontenc line that loads them."""

from .encodings import CODE_PAGES
from .scripts import letter_slots, script_of

SCRIPT_ENCODINGS = ("T2A", "LGR", "T5")


def letter_share(unfilled, encoding):
    """(letter slots filled by the font's own glyphs, letter slots): unfilled
    holds the slots the font leaves empty or fills with a look-alike."""
    letters = letter_slots(encoding)
    return len(letters - set(unfilled)), len(letters)


def choose_default_encodings(coverage, encodings, threshold, deciding, letters_filled, latex_knows=None):
    """The encodings of a run without -e, in `encodings` order, and the
    reason for each: [(encoding, chosen?, reason)]. letters_filled(label,
    encoding) gives (own, letter slots) of a script encoding for a font;
    coverage: font label -> parse_coverage rows."""
    deciding = [label for label in (deciding or coverage) if label in coverage] or list(coverage)
    chosen, reasons = [], []
    for encoding in encodings:
        if encoding in CODE_PAGES:
            continue
        if latex_knows is not None and not latex_knows(encoding):
            reasons.append((encoding, False, f"LaTeX has no {encoding.lower()}enc.def here"))
            continue
        label = deciding[0]
        slots, own = coverage.get(label, {}).get(encoding, (0, 0))[:2]
        fills = (f"{label} fills {own} of {slots} slots with its own glyphs" if slots
                 else f"{label} has no coverage line")
        if encoding == "T1":
            chosen.append(encoding)
            reasons.append((encoding, True, f"the main Latin encoding; {fills}"))
        elif encoding == "TS1":
            if "T1" in encodings:
                chosen.append(encoding)
                reasons.append((encoding, True, "with T1, for its symbols; those the fonts lack are set from a "
                                                "TS1 font of TeX Live's"))
        elif encoding in SCRIPT_ENCODINGS:
            shares = {label: letters_filled(label, encoding) for label in deciding}
            weakest = min(deciding, key=lambda l: (shares[l][0] / shares[l][1], l))
            own_letters, letters = shares[weakest]
            share = 100.0 * own_letters / letters
            how = (f"{weakest} fills {own_letters} of its {letters} {script_of(encoding)} letter slots "
                   f"with its own glyphs ({share:.1f}%)")
            if share + 1e-9 >= threshold:
                chosen.append(encoding)
                reasons.append((encoding, True, how))
            else:
                reasons.append((encoding, False, f"{how}, below {threshold:g}%"))
        else:
            reasons.append((encoding, False, f"installed only when named with -e ({fills})"))
    return chosen, reasons


# Encodings whose .dfu gives characters that T1's also maps to commands of
# their own: input and fontenc load every encoding's .dfu, the later ones
# replacing the earlier mappings, so that with OT6 loaded a UTF-8 « or » in
# T1 text is the fatal "Command \armquotleft unavailable in encoding T1".
UTF8_CLASHES = {"OT6": "its .dfu maps « and » to \\armquotleft and \\armquotright, which T1 text lacks"}


def fontenc_line(encodings, latex_knows=None):
    """(the encodings of the fontenc line, the main one last; [(encoding,
    why it is left out)]): T1 is the main encoding where it is installed,
    else the first; an encoding LaTeX has no definition file for, or whose
    UTF-8 mappings break the main one's, is left out."""
    main = "T1" if "T1" in encodings else encodings[0]
    loaded, left_out = [], []
    for encoding in encodings:
        if latex_knows is not None and not latex_knows(encoding):
            left_out.append((encoding, f"LaTeX has no {encoding.lower()}enc.def here"))
        elif encoding != main and encoding in UTF8_CLASHES:
            left_out.append((encoding, UTF8_CLASHES[encoding]))
        elif encoding != main:
            loaded.append(encoding)
    return loaded + [main], left_out
