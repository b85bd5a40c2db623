"""Reads what TeX Live itself says about a TeX font encoding: the LaTeX
encoding definition file (`t1enc.def`, ...), the Unicode input maps (`.dfu`)
and the encoding vectors the font packages ship (`ec.enc`, cm-super, lm,
`CB.enc`, ...), so that a test can work out, slot by slot, which Unicode
characters the encoding puts there.

From the .def file: `\\DeclareTextSymbol{\\cmd}{ENC}{slot}` puts a command in a
slot, `\\DeclareTextAccent{\\acc}{ENC}{slot}` an accent, and
`\\DeclareTextComposite{\\acc}{ENC}{letter}{slot}` (and the double composites
of the Vietnamese file) an accented letter; `\\DeclareTextCommand` and
`\\ProvideTextCommand` bodies are followed where they come down to one slot.
From the .dfu files: `\\DeclareUnicodeCharacter{XXXX}{...}` gives the LaTeX
input that a Unicode character stands for; where that input resolves to one
slot of the encoding, the character is one the slot holds.

Only the Python standard library is used.
"""

import re
import shutil
import subprocess
import unicodedata
from pathlib import Path


def kpsewhich(name):
    """The path of a TeX Live file, or None."""
    if shutil.which("kpsewhich") is None:
        return None
    result = subprocess.run(["kpsewhich", name], capture_output=True, text=True, stdin=subprocess.DEVNULL)
    path = result.stdout.strip()
    return Path(path) if result.returncode == 0 and path else None


# ---------------------------------------------------------------- TeX tokens

class Cs(str):
    """A control sequence, by its name without the backslash. It equals only
    control sequences: \\i is not the letter i."""

    def __eq__(self, other):
        return isinstance(other, Cs) and str.__eq__(self, other)

    def __ne__(self, other):
        return not self.__eq__(other)

    def __hash__(self):
        return hash(("\\", str(self)))


class Group(list):
    """The tokens of a braced group."""


SPACE = " "


def strip_comments(text):
    """The text without TeX comments (a % not escaped by a backslash, to the
    end of the line); the line ends are kept."""
    return re.sub(r"(?<!\\)%[^\n]*", "", text)


def tokenize(text):
    """TeX's reading of `text` with the usual category codes and @ a letter:
    a list of Cs, Group and one-character strings; runs of spaces and line
    ends become one SPACE, dropped after a control word."""
    tokens, stack = [], []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "\\":
            j = i + 1
            if j < n and (text[j].isalpha() or text[j] == "@"):
                while j < n and (text[j].isalpha() or text[j] == "@"):
                    j += 1
                tokens.append(Cs(text[i + 1:j]))
                while j < n and text[j] in " \t\n":
                    j += 1
                i = j
                continue
            tokens.append(Cs(text[j:j + 1]))
            i = j + 1
            continue
        if c == "{":
            stack.append(tokens)
            tokens = Group()
        elif c == "}":
            if stack:
                group, tokens = tokens, stack.pop()
                tokens.append(group)
        elif c in " \t\n":
            if tokens and tokens[-1] != SPACE:
                tokens.append(SPACE)
            while i + 1 < n and text[i + 1] in " \t\n":
                i += 1
        else:
            tokens.append(c)
        i += 1
    while stack:  # unbalanced input: close what is open
        group, tokens = tokens, stack.pop()
        tokens.append(group)
    return tokens


def without_spaces(tokens):
    return [t for t in tokens if t != SPACE]


def arguments(tokens, start, count):
    """`count` undelimited macro arguments from tokens[start:], as token
    lists (spaces between them skipped), and the index after them."""
    found, i = [], start
    while len(found) < count and i < len(tokens):
        if tokens[i] == SPACE:
            i += 1
            continue
        found.append(list(tokens[i]) if isinstance(tokens[i], Group) else [tokens[i]])
        i += 1
    return found, i


def optional_argument(tokens, start):
    """Skips a [..] argument (as in `\\DeclareTextCommand{\\b}{T1}[1]`)."""
    i = start
    while i < len(tokens) and tokens[i] == SPACE:
        i += 1
    if i < len(tokens) and tokens[i] == "[":
        while i < len(tokens) and tokens[i] != "]":
            i += 1
        return i + 1
    return start


def slot_number(tokens):
    """A TeX number as a .def file writes a slot: 123, "7B, '173, `\\{ or `{."""
    tokens = without_spaces(tokens)
    if not tokens:
        return None
    if tokens[0] == "`" and len(tokens) >= 2:
        t = tokens[1]
        return ord(t) if len(t) == 1 else None
    text = "".join(t for t in tokens if isinstance(t, str) and not isinstance(t, Cs))
    try:
        if text.startswith('"'):
            return int(text[1:], 16)
        if text.startswith("'"):
            return int(text[1:], 8)
        return int(text)
    except ValueError:
        return None


# ---------------------------------------------------------------- .def files

class EncodingDefinitions:
    """What one LaTeX encoding definition file declares for its encoding."""

    def __init__(self, encoding):
        self.encoding = encoding
        self.symbols = {}     # command -> slot
        self.accents = {}     # accent command -> slot
        self.composites = {}  # (accent, letter) -> slot; letter a one-character string or Cs
        self.doubles = {}     # (outer accent, inner accent, letter) -> slot
        self.commands = {}    # command -> body tokens (commands without parameters)
        self.files = []

    def slot_commands(self):
        """slot -> the commands that the file puts there (symbols and accents)."""
        found = {}
        for table in (self.symbols, self.accents):
            for command, slot in table.items():
                found.setdefault(slot, []).append(command)
        return found


def single_command(tokens):
    tokens = without_spaces(tokens)
    return tokens[0] if len(tokens) == 1 and isinstance(tokens[0], Cs) else None


def letter_key(tokens):
    """The letter of a composite: `a`, `{a}`, `\\i`, `{\\textalpha}`."""
    tokens = without_spaces(tokens)
    while len(tokens) == 1 and isinstance(tokens[0], Group):
        tokens = without_spaces(tokens[0])
    return tokens[0] if len(tokens) == 1 else None


def read_definitions(path, encoding, into=None):
    """Reads a .def file (and the files it \\input's) for `encoding`."""
    defs = into or EncodingDefinitions(encoding)
    defs.files.append(path)
    tokens = tokenize(strip_comments(Path(path).read_text(encoding="latin-1")))

    def is_ours(enc_tokens):
        enc = without_spaces(enc_tokens)
        if len(enc) == 1 and enc[0] == Cs("LastDeclaredEncoding"):
            return True
        return "".join(str(t) for t in enc) == encoding

    i = 0
    while i < len(tokens):
        t = tokens[i]
        i += 1
        if not isinstance(t, Cs):
            continue
        if t == Cs("DeclareTextSymbol"):
            (cmd, enc, slot), i = arguments(tokens, i, 3)
            if is_ours(enc) and single_command(cmd) and slot_number(slot) is not None:
                defs.symbols[single_command(cmd)] = slot_number(slot)
        elif t == Cs("DeclareTextAccent"):
            (cmd, enc, slot), i = arguments(tokens, i, 3)
            if is_ours(enc) and single_command(cmd) and slot_number(slot) is not None:
                defs.accents[single_command(cmd)] = slot_number(slot)
        elif t == Cs("DeclareTextComposite"):
            (cmd, enc, letter, slot), i = arguments(tokens, i, 4)
            if is_ours(enc) and single_command(cmd) and letter_key(letter) and slot_number(slot) is not None:
                defs.composites[(single_command(cmd), letter_key(letter))] = slot_number(slot)
        elif t == Cs("DeclareTextDoubleComposite"):
            (outer, enc, inner, letter, slot), i = arguments(tokens, i, 5)
            if is_ours(enc) and single_command(outer) and single_command(inner) and letter_key(letter):
                defs.doubles[(single_command(outer), single_command(inner), letter_key(letter))] = slot_number(slot)
        elif t in (Cs("DeclareTextCommand"), Cs("ProvideTextCommand")):
            (cmd, enc), i = arguments(tokens, i, 2)
            after = optional_argument(tokens, i)
            has_parameters = after != i
            (body,), i = arguments(tokens, after, 1)
            if is_ours(enc) and single_command(cmd) and not has_parameters:
                defs.commands.setdefault(single_command(cmd), body)
        elif t == Cs("input"):
            (name,), j = arguments(tokens, i, 1)
            name = "".join(str(x) for x in without_spaces(name))
            if name.endswith(".def"):
                included = kpsewhich(name)
                if included and included not in defs.files:
                    read_definitions(included, encoding, defs)
                i = j
    return defs


# ---------------------------------------------------------------- .dfu files

def read_unicode_maps(paths):
    """Every `\\DeclareUnicodeCharacter{XXXX}{input}` of the files, as a map
    code point -> list of input token lists (one per file that declares it)."""
    maps = {}

    def read(tokens):
        i = 0
        while i < len(tokens):
            t = tokens[i]
            i += 1
            if t == Cs("AtBeginDocument"):
                # ot6enc.dfu declares its punctuation there
                (body,), i = arguments(tokens, i, 1)
                read(body)
            elif t == Cs("DeclareUnicodeCharacter"):
                (code, body), i = arguments(tokens, i, 2)
                try:
                    code = int("".join(str(x) for x in without_spaces(code)), 16)
                except ValueError:
                    continue
                maps.setdefault(code, []).append(body)

    for path in paths:
        read(tokenize(strip_comments(Path(path).read_text(encoding="utf-8", errors="replace"))))
    return maps


# Commands that wrap the input or stand beside it without choosing a glyph.
WRAPPERS = {Cs(name) for name in ("ensuregreek", "ensureascii", "textgreek")}
NEUTRAL = {Cs(name) for name in ("textcompwordmark", "relax", "nobreak", "leavevmode")}


def resolve(tokens, defs, depth=0):
    """The one slot of the encoding that a piece of LaTeX input sets, or None
    when it sets none, several, or something this reading does not follow
    (a ligature sequence, a box construction, a font switch)."""
    if depth > 12:
        return None
    tokens = without_spaces(tokens)
    # \@tabacckludge'a is \'a.
    expanded = []
    i = 0
    while i < len(tokens):
        if tokens[i] == Cs("@tabacckludge") and i + 1 < len(tokens) and isinstance(tokens[i + 1], str) \
                and not isinstance(tokens[i + 1], (Cs, Group)):
            expanded.append(Cs(tokens[i + 1]))
            i += 2
        else:
            expanded.append(tokens[i])
            i += 1
    tokens = [t for t in expanded if not (isinstance(t, Cs) and t in NEUTRAL)]
    if len(tokens) == 2 and isinstance(tokens[0], Cs) and tokens[0] in WRAPPERS and isinstance(tokens[1], Group):
        return resolve(list(tokens[1]), defs, depth + 1)
    if len(tokens) == 1 and isinstance(tokens[0], Group):
        return resolve(list(tokens[0]), defs, depth + 1)
    if not tokens:
        return None
    head = tokens[0]
    # \char30, \char"1E, \char`\$
    if head == Cs("char"):
        return slot_number(tokens[1:])
    if len(tokens) == 1:
        if isinstance(head, Cs):
            if head in defs.symbols:
                return defs.symbols[head]
            if head in defs.commands:
                return resolve(defs.commands[head], defs, depth + 1)
            return None
        if isinstance(head, str) and len(head) == 1 and 0x21 <= ord(head) <= 0x7E:
            return ord(head)  # a character typed as itself sets its own slot
        return None
    if isinstance(head, Cs):
        return resolve_accent(head, tokens[1:], defs, depth)
    return None


def accent_name(command, defs, depth=0):
    """Follows \\DeclareTextCommand{\\"}{LGR}{\\accdialytika} to the accent."""
    while command in defs.commands and depth < 12 and command not in defs.accents:
        target = single_command(defs.commands[command])
        if target is None:
            break
        command, depth = target, depth + 1
    return command


def resolve_accent(accent, argument, defs, depth):
    """An accent command applied to its argument: a composite, a double
    composite, or the accent over nothing (`\\^{}`, `\\acctonos{ }`), which
    sets the accent's own slot."""
    argument = list(argument)
    if len(argument) != 1:
        return None
    arg = argument[0]
    inner = list(arg) if isinstance(arg, Group) else [arg]
    names = {accent, accent_name(accent, defs)}
    if not without_spaces(inner):
        for name in names:
            if name in defs.accents:
                return defs.accents[name]
        return None
    key = letter_key(inner)
    if key is not None:
        for name in names:
            if (name, key) in defs.composites:
                return defs.composites[(name, key)]
        # a letter command whose body is itself accent + letter
        if isinstance(key, Cs) and key in defs.commands:
            return resolve([accent, Group(defs.commands[key])], defs, depth + 1)
        return None
    inner = without_spaces(inner)
    if len(inner) == 2 and isinstance(inner[0], Cs):
        inner_names = {inner[0], accent_name(inner[0], defs)}
        letter = letter_key([inner[1]])
        for outer in names:
            for name in inner_names:
                if (outer, name, letter) in defs.doubles:
                    return defs.doubles[(outer, name, letter)]
    return None


def latex_characters(defs, unicode_maps):
    """slot -> the set of code points whose LaTeX input sets that slot."""
    found = {}
    for code, bodies in unicode_maps.items():
        for body in bodies:
            slot = resolve(body, defs)
            if slot is not None and 0 <= slot <= 255:
                found.setdefault(slot, set()).add(code)
    return found


# ---------------------------------------------------------------- glyph names

def spacing_mark(codes):
    """A glyph list's value as one code point: the code point itself, or for
    a space followed by a combining mark (dblgrave: 00A0 030F; uni0020032F)
    the mark, which stands for the spacing accent. None for other sequences."""
    if len(codes) == 1:
        return codes[0]
    if len(codes) == 2 and codes[0] in (0x0020, 0x00A0) and unicodedata.combining(chr(codes[1])):
        return codes[1]
    return None


def read_glyph_lists(glyph_to_unicode, glyph_list=None):
    """Glyph name -> code points, from pdfTeX's glyphtounicode.tex and the
    Adobe glyph list (glyphlist.txt). The two lists differ on a few names
    (cyrbreve: U+02D8 in the first, Adobe's private-use U+F6D4 in the
    second): a name keeps both."""
    table = {}
    text = Path(glyph_to_unicode).read_text(encoding="latin-1")
    entries = re.findall(r"\\pdfglyphtounicode\{([^}]+)\}\{([0-9A-Fa-f ]+)\}", text)
    if glyph_list is not None:
        for line in Path(glyph_list).read_text(encoding="latin-1").splitlines():
            name, _, codes = line.partition(";")
            if not line.startswith("#") and codes:
                entries.append((name, codes))
    for name, codes in entries:
        code = spacing_mark([int(c, 16) for c in codes.split()])
        if code is not None:
            table.setdefault(name, set()).add(code)
    return table


def glyph_codes(name, glyph_lists):
    """The code points a glyph name stands for: by the glyph lists, else by
    a uniXXXX[XXXX...] or uXXXX[XX] name (private-use values of such names,
    a font's own, are left out); a suffix (breve.cyr) is dropped if needed."""
    for candidate in (name, name.split(".")[0]):
        if candidate in glyph_lists:
            return set(glyph_lists[candidate])
    base = name.split(".")[0]
    if re.fullmatch(r"uni(?:[0-9A-F]{4})+", base):
        code = spacing_mark([int(base[i:i + 4], 16) for i in range(3, len(base), 4)])
    elif re.fullmatch(r"u[0-9A-F]{4,6}", base):
        code = int(base[1:], 16)
    else:
        return set()
    if code is None or 0xE000 <= code <= 0xF8FF:
        return set()
    return {code}


def read_vector(path):
    """The 256 glyph names of a PostScript encoding vector file."""
    text = strip_comments(Path(path).read_text(encoding="latin-1"))
    body = text[text.index("[") + 1:text.index("]")]
    return re.findall(r"/([^\s/\[\]{}()<>]+)", body)


def same_character(a, b):
    """True when two code points are the same character or canonically
    equivalent (U+1F71 and U+03AC, U+2126 and U+03A9)."""
    return a == b or unicodedata.normalize("NFD", chr(a)) == unicodedata.normalize("NFD", chr(b))
