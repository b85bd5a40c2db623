"""The LaTeX side of a family's variants: small caps as the shapes sc, scit
and scsl of each family (the kernel's own rules make \\scshape\\itshape
scit), each figure style as a family of its own (name-LF, name-OsF,
name-TLF, name-TOsF), superiors as name-Sup, and the package's options and
commands that choose them."""

from .latex import shape_order, size_ranges_of, substitutions
from .names import fd_file_name, shown_text
from .dates import file_version
from .status import PROGRAM
from .variants import FIGURE_STYLES

# The small-caps shape of the font of each shape.
SMALL_CAPS_SHAPES = {"n": "sc", "it": "scit", "sl": "scsl"}
SUPERIOR_FAMILY = "Sup"
# The families of superiors and inferiors, by the key of their variant, and
# those of the variants that are families of their own as they are:
# titling capitals and all small caps.
SUPERIOR_FAMILIES = {"sup": SUPERIOR_FAMILY, "inf": "Inf", "titl": "Titl", "c2sc": "C2sc"}
# The commands of those families beyond superiors and inferiors: key ->
# (the ...style switch, the \text... command), defined where free.
FAMILY_COMMANDS = {"titl": ("titlingstyle", "texttitling"), "c2sc": ("allscstyle", "textallsc")}
# The swash shape of a series comes from its first font of these shapes
# that has swashes.
SWASH_SOURCES = ("it", "sl", "n")


class _FamilyName:
    """A family's name where the .fd files look for it: family.name of one
    of its sub-families."""

    def __init__(self, family, name):
        self.family, self.name = family, name


def has_variants(variants):
    return any(made for v in variants.values() for made in v.made.values())


def figure_families(variants):
    """The figure families: all four where some font of the family has a
    figure style of its own (the style of a font's own figures is then
    its base fonts), none where no font has."""
    other = any(v.fonts[e].get(style.lower()) not in (None, v.fonts[e][""])
                for style in FIGURE_STYLES for v in variants.values() for e in v.fonts)
    return list(FIGURE_STYLES) if other else []


def has_superiors(variants, key="sup"):
    return any(v.fonts[e].get(key) for v in variants.values() for e in v.fonts)


def superior_families(variants):
    """{key: family suffix} of the superior and inferior families there are."""
    return {key: suffix for key, suffix in SUPERIOR_FAMILIES.items() if has_superiors(variants, key)}


def scale_macro(family):
    return f"\\csname {family.name}@scale\\endcsname"


def _spec(members, names, family):
    scaled = size_ranges_of(members, names)
    return scaled.replace("> ", f"> s*[{scale_macro(family)}] ")


def variant_fd_text(family, encoding, variants, suffix=None):
    """The .fd of one encoding of the family (suffix None), of one of its
    figure families (suffix LF, OsF, TLF, TOsF) or of its superiors (Sup):
    every shape whose fonts are all there, the small-caps shapes beside
    them, and the family's usual substitutions."""
    name = family.name if suffix is None else f"{family.name}-{suffix}"
    if suffix is None:
        key, sc_key = "", "sc"
    elif suffix in SUPERIOR_FAMILIES.values():
        key, sc_key = next(k for k, v in SUPERIOR_FAMILIES.items() if v == suffix), None
    else:
        key, sc_key = suffix.lower(), f"{suffix.lower()}-sc"
    file_name = fd_file_name(_FamilyName(family, name), encoding)
    display = shown_text(family.display)
    hyphenation = "\\hyphenchar\\font=-1" if family.fixed_pitch else ""
    lines = [f"%% {file_name}: {display} in {encoding}, written by {PROGRAM}.",
             f"\\ProvidesFile{{{file_name}}}[{file_version(family)} {display} in {encoding} ({PROGRAM})]",
             f"\\expandafter\\ifx{scale_macro(family)}\\relax"
             f"\\expandafter\\def{scale_macro(family)}{{1}}\\fi",
             f"\\DeclareFontFamily{{{encoding}}}{{{name}}}{{{hyphenation}}}"]
    declared = {}
    for (series, shape), members in sorted(family.shapes().items(), key=lambda item: shape_order(item[0])):
        if all(encoding in m.stand_ins for m in members):
            # Its fonts lack the encoding's script: another shape stands in.
            target = members[0].stand_ins[encoding]
            declared[(series, shape)] = members
            lines.append(f"\\DeclareFontShape{{{encoding}}}{{{name}}}{{{series}}}{{{shape}}}"
                         f"{{<-> ssub * {name}/{target[0]}/{target[1]}}}{{}}")
            continue
        for wanted, this_key in ((shape, key), (SMALL_CAPS_SHAPES.get(shape), sc_key)):
            if wanted is None or this_key is None:
                continue
            names = [variants[m.base].fonts.get(encoding, {}).get(this_key) for m in members]
            if all(names):
                declared[(series, wanted)] = members
                lines.append(f"\\DeclareFontShape{{{encoding}}}{{{name}}}{{{series}}}{{{wanted}}}"
                             f"{{{_spec(members, names, family)}}}{{}}")
    if not declared:
        return None
    if key not in SUPERIOR_FAMILIES:
        _swash_shapes(family, encoding, variants, name, suffix is None, declared, lines)
    # A font of the family without small caps (or superiors) here: the
    # upright shape of its series (superiors: else the regular one); then
    # the family's usual substitutions over all of them.
    fallbacks = []
    small_caps = any(shape in SMALL_CAPS_SHAPES.values() for _, shape in declared)
    for (series, shape) in sorted(family.shapes(), key=shape_order):
        if key in SUPERIOR_FAMILIES:
            wanted, targets = shape, ((series, "n"), ("m", "n"))
        elif small_caps and shape == "n":
            wanted, targets = "sc", ((series, "n"),)
        else:
            continue
        target = next((t for t in targets if t in declared), None)
        if (series, wanted) not in declared and target is not None:
            fallbacks.append(((series, wanted), target))
    stand_ins = fallbacks + substitutions({**declared, **{wanted: None for wanted, _ in fallbacks}})
    for (series, shape), target in stand_ins:
        lines.append(f"\\DeclareFontShape{{{encoding}}}{{{name}}}{{{series}}}{{{shape}}}"
                     f"{{<-> ssub * {name}/{target[0]}/{target[1]}}}{{}}")
    return file_name, "\n".join(lines) + "\n"


def _swash_shapes(family, encoding, variants, name, own, declared, lines):
    """The shape sw of each series whose italic (else slanted, else upright)
    fonts have swashes: their swash fonts in the family itself, the family's
    own sw in its figure families."""
    shapes = family.shapes()
    for series in sorted({s for s, _ in shapes}, key=lambda s: shape_order((s, "n"))):
        for shape in SWASH_SOURCES:
            members = shapes.get((series, shape))
            names = [variants[m.base].fonts.get(encoding, {}).get("sw") for m in members or ()]
            if not members or not all(names):
                continue
            declared[(series, "sw")] = members
            spec = _spec(members, names, family) if own else f"<-> ssub * {family.name}/{series}/sw"
            lines.append(f"\\DeclareFontShape{{{encoding}}}{{{name}}}{{{series}}}{{sw}}{{{spec}}}{{}}")
            break


def variant_fd_files(family, encodings, variants):
    """[(file name, text, encoding)] of every .fd of a family with
    variants."""
    files = []
    suffixes = [None] + figure_families(variants) + list(superior_families(variants).values())
    for suffix in suffixes:
        for encoding in encodings:
            made = variant_fd_text(family, encoding, variants, suffix)
            if made is not None:
                files.append((*made, encoding))
    return files


def nfss_family_names(family, variants):
    """The NFSS families of the family, its own first."""
    return [family.name] + [f"{family.name}-{s}" for s in figure_families(variants)] + \
        [f"{family.name}-{s}" for s in superior_families(variants).values()]


def default_figures(variants):
    """The figure style of the regular fonts' own figures, as the first
    font that tells gives it; None where none does."""
    for v in variants.values():
        if v.figures:
            return v.figures
    return None


def sty_variant_lines(family, variants, ts1_number):
    """(option lines, the default family, lines at the end) of the package
    of a family with variants: lining, oldstyle (osf), tabular and
    proportional choose a figure family, keeping of the font's own figures
    what no option names; scale= scales every font; superiors for
    footnote markers with supfootnotes; \\textlf ... \\texttosf,
    \\lfstyle ... \\tosfstyle and \\textsu, \\sustyle where free."""
    name = family.name
    styles = figure_families(variants)
    own = default_figures(variants) or "LF"
    own_form = "OsF" if own.endswith("OsF") else "LF"
    own_spacing = "T" if own.startswith("T") else "P"

    def define(macro, body):
        return f"\\@namedef{{{name}@{macro}}}{{{body}}}"

    options = [define("scale", "1"), define("form", ""), define("spacing", ""), define("supfootnotes", "")]
    if styles:
        options += [f"\\DeclareOption{{lining}}{{{define('form', 'LF')}}}",
                    f"\\DeclareOption{{oldstyle}}{{{define('form', 'OsF')}}}",
                    f"\\DeclareOption{{osf}}{{{define('form', 'OsF')}}}",
                    f"\\DeclareOption{{tabular}}{{{define('spacing', 'T')}}}",
                    f"\\DeclareOption{{proportional}}{{{define('spacing', 'P')}}}"]
    if has_superiors(variants):
        options.append(f"\\DeclareOption{{supfootnotes}}{{{define('supfootnotes', 'yes')}}}")
    # scale=FACTOR: the option's text split at its first =.
    options += [f"\\expandafter\\def\\csname {name}@option\\endcsname#1=#2\\relax{{%",
                "  \\def\\reserved@a{#1}\\def\\reserved@b{scale}%",
                f"  \\ifx\\reserved@a\\reserved@b\\@nameuse{{{name}@scaleis}}#2\\relax",
                "  \\else\\@unknownoptionerror\\fi}",
                f"\\expandafter\\def\\csname {name}@scaleis\\endcsname#1=\\relax{{{define('scale', '#1')}}}",
                f"\\DeclareOption*{{\\expandafter\\csname {name}@option\\expandafter\\endcsname"
                f"\\CurrentOption=\\relax}}"]
    ending = [f"\\edef\\reserved@a{{\\@nameuse{{{name}@form}}\\@nameuse{{{name}@spacing}}}}",
              f"\\ifx\\reserved@a\\@empty {define('family', name)}\\else"]
    ending += [f"  \\expandafter\\ifx\\csname {name}@form\\endcsname\\@empty {define('form', own_form)}\\fi",
               f"  \\expandafter\\ifx\\csname {name}@spacing\\endcsname\\@empty {define('spacing', own_spacing)}\\fi",
               f"  \\expandafter\\edef\\csname {name}@family\\endcsname"
               f"{{{name}-\\if T\\@nameuse{{{name}@spacing}}T\\fi\\@nameuse{{{name}@form}}}}",
               "\\fi"]
    commands = {style: style.lower() for style in styles}
    for style, letters in commands.items():
        ending += [f"\\@ifundefined{{{letters}style}}{{\\DeclareRobustCommand\\{letters}style"
                   f"{{\\fontfamily{{{name}-{style}}}\\selectfont}}}}{{}}",
                   f"\\@ifundefined{{text{letters}}}{{\\DeclareRobustCommand\\text{letters}[1]"
                   f"{{{{\\{letters}style #1}}}}}}{{}}"]
    for key, (switch, command) in FAMILY_COMMANDS.items():
        if has_superiors(variants, key):
            ending += [f"\\@ifundefined{{{switch}}}{{\\DeclareRobustCommand\\{switch}"
                       f"{{\\fontfamily{{{name}-{SUPERIOR_FAMILIES[key]}}}\\selectfont}}}}{{}}",
                       f"\\@ifundefined{{{command}}}{{\\DeclareRobustCommand\\{command}[1]{{{{\\{switch} #1}}}}}}{{}}"]
    if has_superiors(variants, "inf"):
        ending += [f"\\@ifundefined{{instyle}}{{\\DeclareRobustCommand\\instyle"
                   f"{{\\fontfamily{{{name}-{SUPERIOR_FAMILIES['inf']}}}\\selectfont}}}}{{}}",
                   "\\@ifundefined{textin}{\\DeclareRobustCommand\\textin[1]{{\\instyle #1}}}{}"]
    if has_superiors(variants):
        ending += [f"\\@ifundefined{{sustyle}}{{\\DeclareRobustCommand\\sustyle"
                   f"{{\\fontfamily{{{name}-{SUPERIOR_FAMILY}}}\\selectfont}}}}{{}}",
                   "\\@ifundefined{textsu}{\\DeclareRobustCommand\\textsu[1]{{\\sustyle #1}}}{}",
                   f"\\expandafter\\ifx\\csname {name}@supfootnotes\\endcsname\\@empty\\else",
                   "  \\renewcommand\\@makefnmark{\\hbox{\\textsu{\\@thefnmark}}}",
                   "\\fi"]
    if ts1_number is not None:
        ending += ["\\ifdefined\\DeclareEncodingSubset"]
        ending += [f"  \\DeclareEncodingSubset{{TS1}}{{{n}}}{{{ts1_number}}}"
                   for n in nfss_family_names(family, variants)[1:]]
        ending += ["\\fi"]
    return options, f"\\@nameuse{{{name}@family}}", ending
