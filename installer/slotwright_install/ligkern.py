"""The lig/kern program of a TFM file: the steps of each character, shared
by the characters whose steps are identical, laid out as TFM words, and
fitted into the room the format and TeX's own readers give by dropping the
smallest kerns."""

from dataclasses import dataclass
from functools import partial
from typing import NamedTuple

# tftopl, vftovp and vptovf hold at most this many lig/kern words (the
# format itself would address 32,767).
MAX_PROGRAM_WORDS = 32510
# tftopl and vftovp check for ligature loops in a table of every step of
# every character, shared programs counted once per character: it holds this
# many (measured: one more makes them stop with "Sorry, I haven't room for so
# many ligature/kern pairs!"). TeX itself has no such limit.
MAX_CHARACTER_PAIRS = 32578
STOP_FLAG = 128
KERN_FLAG = 128
# The skip byte of a first word that sends a character's program on to a
# word beyond 255; 255 itself marks the boundary character in word 0.
INDIRECT = 254
BOUNDARY_WORD = 255


class LigKernError(ValueError):
    """A lig/kern table that no dropping of kerns makes fit."""


# Steps are named tuples: rows of them are hashed to find identical
# programs, and a tuple hashes at C speed. The two kinds differ in length,
# so a ligature never equals a kern.
class LigStep(NamedTuple):
    next_char: int
    op_byte: int
    result: int


class KernStep(NamedTuple):
    next_char: int
    kern: int   # fix_word


@dataclass
class LigKernTable:
    words: list            # (skip, next, op, remainder) per word
    kerns: list            # fix_words, by kern index
    labels: dict           # slot -> index of the word its program starts at
    dropped: int = 0       # kerns left out to fit
    largest_dropped: int = 0  # fix_word magnitude of the largest of them
    programs: int = 0      # distinct programs written
    kern_pairs: int = 0    # kern steps over all characters (pairs of characters)


def rows_with(ligatures, kerns, threshold):
    """slot -> steps: the ligatures first (the first for each next character
    wins, as in TeX), then the kerns larger than threshold by next character."""
    rows = {}
    for slot, steps in ligatures.items():
        rows[slot] = list(steps)
    make = partial(tuple.__new__, KernStep)
    for slot, pairs in kerns.items():
        row = rows.setdefault(slot, [])
        if not row and threshold < 0:
            # Nothing to shadow and no threshold: every kern is kept.
            row.extend(map(make, pairs))
            continue
        taken = {step.next_char for step in row}
        row.extend(make(pair) for pair in pairs if abs(pair[1]) > threshold and pair[0] not in taken)
    return {slot: tuple(row) for slot, row in rows.items() if row}


def fits(rows, boundary_steps, has_boundary_char, limit, pair_limit):
    pairs = sum(len(row) for row in rows.values()) + len(boundary_steps)
    return pairs <= pair_limit and layout_size(rows, boundary_steps, has_boundary_char) <= limit


def layout_size(rows, boundary_steps, has_boundary_char):
    """The number of words the layout of these rows takes."""
    programs = {}
    for row in rows.values():
        programs.setdefault(row, len(row))
    lengths = list(programs.values())
    indirect = _indirections(lengths, 1 if has_boundary_char else 0)
    size = (1 if has_boundary_char else 0) + indirect + sum(lengths)
    if boundary_steps:
        size += 1 + (0 if boundary_steps in programs else len(boundary_steps))
    return size


def build_table(ligatures, kerns, boundary_char=None, boundary_steps=(), limit=MAX_PROGRAM_WORDS,
                pair_limit=MAX_CHARACTER_PAIRS):
    """The lig/kern table of ligatures (slot -> LigSteps in order) and kerns
    (slot -> [(next slot, fix_word)], sorted by next slot). Kerns are dropped,
    smallest magnitude first and all of one magnitude at once, until the table
    takes at most limit words and at most pair_limit steps over all
    characters."""
    boundary_steps = tuple(boundary_steps)
    has_bchar = boundary_char is not None
    threshold = -1
    rows = rows_with(ligatures, kerns, threshold)
    if not fits(rows, boundary_steps, has_bchar, limit, pair_limit):
        magnitudes = sorted({abs(v) for pairs in kerns.values() for _, v in pairs})
        # Dropping more kerns never lengthens the table: rows that were equal
        # stay equal. Find the smallest magnitude whose dropping suffices.
        low, high = 0, len(magnitudes)  # drop magnitudes[:k]; high always fits
        while low < high:
            middle = (low + high) // 2
            trial = rows_with(ligatures, kerns, magnitudes[middle - 1] if middle else -1)
            if fits(trial, boundary_steps, has_bchar, limit, pair_limit):
                high = middle
            else:
                low = middle + 1
        threshold = magnitudes[low - 1] if low else -1
        rows = rows_with(ligatures, kerns, threshold)
        if not fits(rows, boundary_steps, has_bchar, limit, pair_limit):
            raise LigKernError(f"the ligatures alone take more than the {limit} lig/kern words a TFM file holds")
    table = _lay_out(rows, boundary_char, boundary_steps)
    table.kern_pairs = _kern_steps(rows)
    if threshold >= 0:
        # What a ligature step of the same pair shadows was never written.
        candidates = [abs(step.kern) for row in rows_with(ligatures, kerns, -1).values() for step in row
                      if isinstance(step, KernStep) and abs(step.kern) <= threshold]
        table.dropped = len(candidates)
        table.largest_dropped = max(candidates, default=0)
    return table


def _kern_steps(rows):
    """The kern steps of rows as rows_with makes them: a row's ligatures
    come before its kerns."""
    count = 0
    for row in rows.values():
        ligatures = 0
        for step in row:
            if not isinstance(step, LigStep):
                break
            ligatures += 1
        count += len(row) - ligatures
    return count


def _indirections(lengths, base):
    """How many programs start beyond word 255 and need a first word that
    sends them on, when that many such words precede the programs."""
    m = 0
    while True:
        position, need = base + m, 0
        for length in lengths:
            if position > 255:
                need += 1
            position += length
        if need == m:
            break
        m = need
    if base + m > 256:
        raise LigKernError("more distinct lig/kern programs than a TFM file can address")
    return m


def _lay_out(rows, boundary_char, boundary_steps):
    has_bchar = boundary_char is not None
    base = 1 if has_bchar else 0
    programs = {}
    for row in rows.values():
        programs.setdefault(row, None)
    order = list(programs)
    lengths = [len(p) for p in order]
    indirect = _indirections(lengths, base)
    kern_index = {}
    kerns = []
    body = []
    position = base + indirect
    starts = {}
    words_indirect = []
    for program in order:
        start = position
        if start > 255:
            words_indirect.append((INDIRECT, 0, start >> 8, start & 255))
            starts[program] = base + len(words_indirect) - 1
        else:
            starts[program] = start
        programs[program] = start
        body.extend(_program_words(program, kern_index, kerns))
        position += len(program)
    words = ([(BOUNDARY_WORD, boundary_char, 0, 0)] if has_bchar else []) + words_indirect + body
    labels = {slot: starts[row] for slot, row in rows.items()}
    if boundary_steps:
        start = programs.get(boundary_steps)
        if start is None:
            start = len(words)
            words.extend(_program_words(boundary_steps, kern_index, kerns))
        words.append((BOUNDARY_WORD, 0, start >> 8, start & 255))
    if len(kerns) > 128 * 256:
        raise LigKernError("more distinct kerns than a TFM file can address")
    return LigKernTable(words, kerns, labels, programs=len(order))


def _program_words(program, kern_index, kerns):
    words = []
    last = len(program) - 1
    for i, step in enumerate(program):
        skip = STOP_FLAG if i == last else 0
        if isinstance(step, KernStep):
            index = kern_index.get(step.kern)
            if index is None:
                index = kern_index[step.kern] = len(kerns)
                kerns.append(step.kern)
            words.append((skip, step.next_char, KERN_FLAG + (index >> 8), index & 255))
        else:
            words.append((skip, step.next_char, step.op_byte, step.result))
    return words
