"""Shapes that lack a script: a font of the family whose own glyphs fill a
script encoding's letters (Cyrillic in T2A, Greek in LGR) less than half as
well as the regular font's is not installed in that encoding, for its TeX
font would print Latin look-alikes and gaps where the letters should be.
Its shape's .fd line takes another shape of the family instead (ssub): the
same series with the other slope, else the regular one. An encoding that
even the regular font barely fills is installed as asked, with a warning.
"""

from dataclasses import dataclass, field

from .latex import shape_order
from .scripts import letter_slots, script_of

# A font whose own letters are fewer than this share of the regular font's
# lacks the script.
LACKING = 0.5

# The shapes that stand in for a shape, before the regular one: the same
# series with the other slope, then upright.
OTHER_SLOPES = {"n": ("it", "sl"), "it": ("n",), "sl": ("n",), "sc": ("scit", "scsl", "n"),
                "scit": ("sc", "n"), "scsl": ("sc", "n")}
REGULAR = ("m", "n")


@dataclass
class LetterFill:
    """How one font fills one script encoding: its letter slots and the
    encoding's slots as a whole."""
    letters: int        # the encoding's letter slots
    own: int            # letter slots holding the font's own glyph
    slots: int          # the encoding's slots, as slotwright's table has them
    filled: int         # slots holding a glyph, look-alikes included
    lookalikes: int
    empty: int

    @property
    def share(self):
        return self.own / self.letters if self.letters else 0.0


def letter_fill(row, listed, encoding):
    """The LetterFill of one font in a script encoding, from its coverage
    summary row (slots, font, lookalike, empty) and the slots the report
    lists (slot -> (source, code)): every letter slot not listed holds the
    font's own glyph."""
    letters = letter_slots(encoding)
    slots, own, lookalikes, empty = row
    own_letters = sum(1 for slot in letters if slot not in listed)
    return LetterFill(len(letters), own_letters, slots, own + lookalikes, lookalikes, empty)


def script_encodings(encodings):
    """The encodings among `encodings` that have letter slots."""
    return [encoding for encoding in encodings if letter_slots(encoding) is not None]


@dataclass
class ScriptPlan:
    """What the family's fonts do in its script encodings."""
    # (member base, encoding) -> (series, shape) the .fd takes instead
    stand_ins: dict = field(default_factory=dict)
    lines: list = field(default_factory=list)       # what the run says as it decides
    warnings: list = field(default_factory=list)    # what the summary ends with


def reference_members(family):
    """The fonts the others are measured against: the regular upright ones,
    or every font when the family has none."""
    regular = [m for m in family.members if (m.series, m.shape) == REGULAR]
    return regular or list(family.members)


def plan_scripts(family, encodings, fills, threshold):
    """The ScriptPlan of the family in `encodings`. fills: (member label,
    encoding) -> LetterFill for every font and script encoding; an encoding
    without them all is left as it is. threshold: the per cent of letter
    slots under which the regular font barely fills an encoding."""
    plan = ScriptPlan()
    for encoding in script_encodings(encodings):
        if any((m.label, encoding) not in fills for m in family.members):
            continue
        reference = max(reference_members(family), key=lambda m: (fills[(m.label, encoding)].share, m.label))
        best = fills[(reference.label, encoding)]
        lacking = {m.base for m in family.members if fills[(m.label, encoding)].share < LACKING * best.share}
        shapes = family.shapes()
        # A shape is left out only when every one of its sizes lacks the script.
        dropped = {key for key, members in shapes.items() if all(m.base in lacking for m in members)}
        kept = [key for key in shapes if key not in dropped]
        for key in sorted(dropped, key=shape_order):
            target = stand_in(key, kept, (reference.series, reference.shape))
            for member in shapes[key]:
                plan.stand_ins[(member.base, encoding)] = target
                plan.lines.append(lacking_line(member, encoding, fills[(member.label, encoding)], reference, best,
                                               target))
        if best.share * 100 + 1e-9 < threshold:
            plan.warnings.append(barely_line(reference, encoding, best, threshold))
    return plan


def stand_in(key, kept, reference):
    """The installed shape that stands in for `key`: the same series with
    the other slope, else the regular shape, else the reference font's."""
    series, shape = key
    for other in OTHER_SLOPES.get(shape, ("n",)):
        if (series, other) in kept:
            return (series, other)
    return REGULAR if REGULAR in kept else reference


def letters_text(fill, encoding):
    return f"{fill.own} of {fill.letters} {script_of(encoding)} letter slots ({100 * fill.share:.1f}%)"


def lacking_line(member, encoding, fill, reference, best, target):
    return (f"  {member.label:32} {encoding:6} {member.series}/{member.shape}: not installed: its own glyphs fill "
            f"{letters_text(fill, encoding)}, under half the {best.own} ({100 * best.share:.1f}%) of {reference.label}; "
            f"the .fd takes {target[0]}/{target[1]} for it (ssub)")


def barely_line(reference, encoding, fill, threshold):
    return (f"warning: {encoding}: {reference.label} fills {fill.filled} of {fill.slots} slots, {fill.lookalikes} "
            f"of them with look-alikes, and leaves {fill.empty} empty; its own glyphs fill only "
            f"{letters_text(fill, encoding)}, under the threshold of {threshold:g}%: "
            f"{script_of(encoding)} text in {encoding} prints look-alikes and gaps")


def apply_plan(family, plan):
    """Gives each font the encodings it is not installed in, with the shape
    that stands in for it there."""
    for member in family.members:
        member.stand_ins = {encoding: target for (base, encoding), target in plan.stand_ins.items()
                            if base == member.base}


def installed_encodings(member, encodings):
    """The encodings the font's TeX fonts are made in."""
    return [encoding for encoding in encodings if encoding not in member.stand_ins]
