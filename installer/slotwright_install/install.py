"""The install sequence: the fonts read, the encodings chosen, the encoding
files, metrics and virtual fonts made, the LaTeX files written, and the
tree replaced."""

import contextlib
import os
import pickle
import select
import shutil
import signal
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

from . import enc as encfile
from .afm import afm_for_metrics, afm_header
from .dates import family_date
from .embedding import os2_hint, patched_lines, pdftex_form, plan_pdftex_forms
from .encodings import DEFAULT_THRESHOLD, parse_encoding_list
from .family import form_family
from .sans import family_role, source_glyph_sets
from .fontruns import FontRuns
from .fonts import (
    FontReading,
    apply_afm_header,
    pair_inputs,
    read_font_file,
    read_member,
)
from .metrics import AfmSource, SfntSource, Type1Source
from .sfnt import SfntFont
from .latex import fd_text, map_text, shape_order, sty_text
from . import defaults, ts1fill
from .names import (
    check_postscript_names,
    fd_file_name,
    font_file_name,
    names_found_by_tex,
    own_path,
    printable,
    raw_font_name,
    same_font_file,
    tex_font_name,
)
from .program import (coverage_report, encoding_vector, find_slotwright, slot_coverage,
                      slots_not_own, supported_encodings)
from .ssub import ScriptPlan, apply_plan, installed_encodings, letter_fill, plan_scripts, script_encodings
from .proof import proof_text
from .status import (
    OUT_OF_RESOURCES,
    BAD_ENCODINGS,
    BAD_FONT,
    CANNOT_WRITE,
    DONE,
    INSTALLED_INCOMPLETE,
    InstallError,
    MAP_NOT_ENABLED,
    MISSING_PROGRAM,
    PROGRAM,
    PROOF_FAILED,
    SHADOWS_A_FILE,
    SLOTWRIGHT_FAILED,
    TEX_FONT_FAILED,
    TREE_LOCKED,
)
from .maps import kpsewhich_variable, system_directories, user_config_exists, user_mode_in_use
from .texfont import TexFontError, make_tex_font, t1_built_slots
from . import slottext, varianttext
from .tounicode import copy_names
from .tools import kpsewhich_paths, missing_programs, run_tool
from .tree import (
    INTERRUPTING_SIGNALS,
    JOURNAL_NAME,
    OWN_DIRECTORY,
    STAGING_PREFIX,
    TDS_DIRECTORIES,
    OldInstall,
    TreeLock,
    WRITE_ERRORS,
    copy_file,
    file_sha256,
    manifest_path,
    manifest_text,
    not_a_directory,
    parents_made,
    plan_tree_update,
    read_old_install,
    recover_tree,
    replace_family_files,
    signals_held,
    test_pause,
    write_atomically,
    write_failure,
    write_file,
)
from .type1 import raw_type1_to_pfb, type1_kind
from .nfss import SUPERIOR_FAMILIES, has_variants, sty_variant_lines, variant_fd_files
from .variants import (
    candidate_keys,
    candidate_names,
    feature_lines,
    member_variants,
    read_substitutions,
    variant_raw_name,
    variant_tex_name,
    WANTED_FEATURES,
)


@dataclass
class Options:
    fonts: list
    encodings: list = None
    threshold: float = DEFAULT_THRESHOLD
    family: str = None
    series: list = field(default_factory=list)
    shapes: list = field(default_factory=list)
    texmf: str = "texmf"
    user: bool = False
    proof: bool = False
    keep: bool = False
    jobs: int = 1
    system: bool = False
    dry_run: bool = False
    list: bool = False
    remove: str = None
    features: tuple = WANTED_FEATURES   # the variants' features asked for (--features)


class _Output:
    """Standard output, which a reader may close (slotwright-install ... |
    head -2): from then on the lines go nowhere and the install goes on."""
    closed = False
    # In a process that converts fonts for the installer, the lines it
    # would say, which the installer says in the fonts' order.
    kept = None


def say(text=""):
    if _Output.kept is not None:
        _Output.kept.append(text)
        return
    if _Output.closed:
        return
    try:
        print(text, flush=True)
    except BrokenPipeError:
        _Output.closed = True
        # What is still buffered would fail again when Python exits.
        nowhere = os.open(os.devnull, os.O_WRONLY)
        os.dup2(nowhere, sys.stdout.fileno())
        os.close(nowhere)


class Installer:
    def __init__(self, options):
        self.options = options
        self.scratch = None
        self.tree_root = None
        self.family_name = None
        self.installed = False      # the tree holds the new files
        self.user_config = None     # with --user: "created" or "found"
        self.parents = None         # the TDS directories its installs made
        self.ts1_lines = []         # what fills TS1 and the sub-encoding declared
        self.variants = {}          # member base -> MemberVariants
        self.slot_texts = None      # encoding -> {slot: the text it stands for}
        self.copies = None          # (member base, encoding) -> the copies of its raw TFM
        self.generic_texts = None   # glyph name -> the text pdfTeX reads of it in every font
        self.font_runs = None       # the programs started for the fonts
        self.found_by_kpsewhich = {}  # file name -> whether kpsewhich finds it
        self.variant_copies = {}    # (member base, encoding, key) -> the copies of a variant's raw TFM
        self.fill_texts = []        # varianttext.FillText of TS1's filling fonts

    def run(self):
        options = self.options
        slotwright = find_slotwright()
        if not slotwright:
            raise InstallError(MISSING_PROGRAM, "slotwright is not found: install it, or set SLOTWRIGHT to the program")
        pairs = pair_inputs(options.fonts)
        members = [read_member(font, afm) for font, afm in pairs]
        family = form_family(members, options.family, options.series, options.shapes)
        plan_pdftex_forms(family)
        family.date = family_date(family)

        needed = ["kpsewhich"]
        if any(m.kind == "cff" for m in members):
            # The PFB pdfTeX embeds of a CFF font.
            needed.append("cfftot1")
        if options.proof:
            needed.append("pdflatex")
        if options.user:
            needed.append("updmap-user")
        if options.system:
            needed += ["updmap-sys", "mktexlsr"]
        missing = missing_programs(dict.fromkeys(needed))
        if missing:
            raise InstallError(MISSING_PROGRAM, "a program is missing: " + "; ".join(missing))
        lacking = [m for m in members if m.kind == "metrics"]
        if lacking and options.proof:
            raise InstallError(BAD_FONT, "--proof needs the font files, and none is found for "
                               + ", ".join(m.stem for m in lacking))

        tree_root = self.target_tree()
        if options.dry_run:
            self.tree_root, self.family_name = tree_root, family.name
            return self.dry_run(slotwright, family, tree_root)
        blocking = not_a_directory(tree_root)
        if blocking is not None:
            raise InstallError(CANNOT_WRITE, f"{tree_root} cannot be written: {blocking} is not a directory")
        self.tree_root, self.family_name = tree_root, family.name
        own = tree_root / OWN_DIRECTORY
        if own.is_dir() and any(p.name == JOURNAL_NAME or p.name.startswith(STAGING_PREFIX) for p in own.iterdir()):
            # A crashed run's move is put right before anything reads the
            # tree; a running one's journal is its own business.
            try:
                with TreeLock(tree_root, wait=0):
                    done = recover_tree(tree_root)
                if done:
                    say(done)
            except InstallError as error:
                if error.status != TREE_LOCKED:
                    raise
        # An earlier version moved a family's old directories aside into
        # such a directory, and left it there when interrupted.
        aside = sorted(p.name for p in tree_root.glob(f".{PROGRAM}-*")) if tree_root.is_dir() else []
        if aside:
            say(f"{tree_root} holds {', '.join(aside)}, left by an interrupted install of an earlier version "
                "(the files it had moved aside); this run leaves it alone")
        try:
            with signals_held():
                try:
                    self.scratch = Path(tempfile.mkdtemp(prefix=f"{PROGRAM}-"))
                except OSError as error:
                    raise InstallError(CANNOT_WRITE, f"no scratch directory can be made in "
                                       f"{tempfile.gettempdir()}: {error.strerror}") from None
            return self.build(slotwright, family, tree_root)
        except OSError as error:
            if self.installed:
                raise InstallError(INSTALLED_INCOMPLETE, f"{family.name} is installed into {tree_root}, but "
                                   f"{write_failure(error.filename or 'the output', error)}") from None
            # Only the scratch directory was written: the tree is as it was.
            name = error.filename
            if name and not str(name).startswith(str(self.scratch)) and error.errno not in WRITE_ERRORS:
                raise InstallError(CANNOT_WRITE, f"{name} cannot be read: {error.strerror}") from None
            raise InstallError(CANNOT_WRITE, write_failure(name or self.scratch, error)) from None
        finally:
            with signals_held():
                if self.font_runs is not None:
                    self.font_runs.end_all()
                if self.scratch is None:
                    pass
                elif options.keep:
                    print(f"{PROGRAM}: the scratch directory is {self.scratch}", file=sys.stderr)
                else:
                    shutil.rmtree(self.scratch, ignore_errors=True)

    def after_interrupt(self):
        """What a signal left: the tree is the old one or the new one."""
        if self.installed:
            return (f"{self.family_name} is installed into {self.tree_root}; what follows the install "
                    "(the proof, ls-R, the map) may not be done")
        if self.tree_root is not None:
            return f"nothing is installed: {self.tree_root} is as it was"
        return "nothing is installed"

    def target_tree(self):
        return target_tree(self.options)

    def dry_run(self, slotwright, family, tree_root):
        """What an install would do, from the fonts and slotwright's
        coverage report alone: nothing is written, not even a scratch
        directory."""
        options = self.options
        known = supported_encodings(slotwright, Path("/"))
        self.say_family(family)
        check_postscript_names(family)
        for member in family.members:
            member.substitutions = read_substitutions(member, dry_run=True, wanted=options.features)
        coverage = self.coverage(slotwright, family, None, required=options.encodings is None)
        self.slotwright, self.work, self.family = slotwright, None, family
        encodings = self.choose(coverage, known, family)
        script_plan = self.lacking_scripts(slotwright, family, encodings, coverage, None)
        copies = slottext.planned_copies(slotwright, family, encodings)
        self.check_names(family, encodings, tree_root, None, Path("/"), copies)
        files = planned_files(family, encodings, copies)
        variant_files = planned_variant_files(family, encodings, copies)
        if variant_files:
            files = sorted(set(files[:-1]) | set(variant_files)) + files[-1:]
        old = read_old_install(tree_root, family.name) if tree_root.is_dir() else OldInstall()
        say(f"--dry-run: the install would write {'up to ' if variant_files else ''}{len(files)} files into {tree_root}:")
        for directory, names in grouped(files):
            say(f"  {directory}/: {' '.join(names)}")
        for member in family.members:
            if member.kind == "metrics":
                say(f"  {member.label}: no font file found; the map would name {font_file_name(member)}, "
                    f"to be put into {TDS_DIRECTORIES['type1'].format(family=family.name)}/")
        for line in patched_lines(family, dry_run=True):
            say(line)
        if variant_files:
            say("  (the variant fonts as the fonts' substitutions give them: a variant that holds no glyph "
                "of its own in an encoding is not written)")
        if old.note:
            say(f"  {old.note}")
        if old.manifest is not None:
            replaced = sorted(set(files) & set(old.files))
            dropped = sorted(set(old.files) - set(files) - {f"{OWN_DIRECTORY}/{family.name}.json"})
            say(f"  it would replace the earlier install of {family.name}: {len(replaced)} files written again, "
                f"{len(dropped)} no longer written and removed{': ' + ' '.join(dropped) if dropped else ''}")
        kept = [f for f in old.found if f not in files and f not in old.files]
        if kept:
            say(f"  it would keep {len(kept)} files the installer did not write: {' '.join(kept)}")
        if options.system:
            say(f"then: mktexlsr {tree_root}; updmap-sys --enable Map={family.name}.map")
            try:
                system_directories()
            except InstallError as error:
                say(f"but the install would be refused (status {error.status}): {error.message}")
            self.warn_user_mode()
        elif options.user:
            say(f"then: {'mktexlsr ' + str(tree_root) + '; ' if (tree_root / 'ls-R').is_file() else ''}"
                f"updmap-user --enable Map={family.name}.map")
        for line in script_plan.warnings:
            say(line)
        say("nothing is written (--dry-run)")
        return DONE

    def warn_user_mode(self):
        made = user_mode_in_use()
        if made is not None:
            say(f"note: you have run updmap-user ({made} is there): updmap-sys no longer reaches your own maps, "
                f"so for you the map is enabled only after: updmap-user --enable Map={self.family_name}.map "
                "(or remove your updmap-user files to follow the system's maps again)")

    def say_family(self, family):
        count = len(family.members)
        say(f"family {family.name} ({family.display}), {count} font{'s' if count != 1 else ''}:")
        for member in family.members:
            size = f", sizes {member.sizes[1]:g}-{member.sizes[2]:g} pt" if member.sizes else ""
            source = member.font_path.name if member.font_path else f"{member.afm_path.name}, no font file"
            say(f"  {member.label:32} {member.series}/{member.shape}{size}  ({source})")

    def build(self, slotwright, family, tree_root):
        options = self.options
        work = self.scratch / "work"
        tree = self.scratch / "texmf"
        work.mkdir()
        known = supported_encodings(slotwright, work)

        self.say_family(family)
        # Checked again once the metrics are made: a font file without an
        # AFM names itself only in the AFM made of it.
        check_postscript_names(family)
        # TeX Live's TS1 fonts are looked up while the fonts are read.
        fill_fonts = ts1fill.FillFonts().start()
        glyph_list = slottext.GlyphListAhead(lambda name: kpsewhich_paths([name]).get(name))
        slot_texts = slottext.EncodingTextsAhead(slotwright, slottext.likely_encodings(options.encodings, known), work)
        self.font_runs = FontRuns(slotwright, work, family.members, self.slotwright_input)
        for member in family.members:
            self.prepare_metrics(member, slotwright, work)
            member.substitutions = read_substitutions(member, wanted=options.features)
        # Where names and OS/2 say nothing, the outlines tell sans from serif.
        family.role = family_role(family, source_glyph_sets)

        coverage = self.coverage(slotwright, family, work, required=options.encodings is None)
        self.slotwright, self.work, self.family = slotwright, work, family
        encodings = self.choose(coverage, known, family)
        script_plan = self.lacking_scripts(slotwright, family, encodings, coverage, work)

        self.check_names(family, encodings, tree_root, work)
        self.slot_texts = slot_texts.result(encodings)
        if encodings:
            # LaTeX's encoding files, asked for later (the fontenc line, the proof), in one run.
            self.kpsewhich(*(f"{e.lower()}enc.def" for e in encodings))
        self.generic_texts = glyph_list.result()

        vectors, vector_names, filled, dropped = {}, {}, {}, {}
        directories = {key: tree / value.format(family=family.name) for key, value in TDS_DIRECTORIES.items()}
        if "TS1" in encodings:
            ts1fill.choose_fill_fonts(family, fill_fonts)
        # No thread of the installer's may run on into the processes that
        # convert the fonts.
        fill_fonts.wait()
        self.font_runs.wait_font_files()
        conversions = self.convert_fonts(family.members, (slotwright, encodings, work, directories))
        try:
            self.say_conversions(family, encodings, coverage, conversions, vectors, vector_names, filled, dropped)
        finally:
            conversions.close()

        ts1 = None
        if "TS1" in encodings:
            ts1, self.ts1_lines = ts1fill.family_report(family, vectors)
        plans, copies = slottext.raw_font_plans(family, encodings, vectors, self.slot_texts, self.generic_texts)
        variant_plans, self.variant_copies = varianttext.variant_plans(family, self.variants, self.slot_texts,
                                                                       self.generic_texts)
        if copies or self.variant_copies:
            # Their names are known now that the glyphs of the slots are.
            self.check_names(family, encodings, tree_root, work,
                             copies=merged_copies(copies, varianttext.tfm_names(self.variant_copies)))
        made_variants = {base: v.made for base, v in self.variants.items()}
        write_file(directories["map"] / f"{family.name}.map",
                   map_text(family, encodings, vector_names, with_copies(made_variants, self.variant_copies), copies))
        self.fill_texts = []
        if "TS1" in encodings:
            self.fill_texts = varianttext.fill_texts(family, vectors, self.slot_texts["TS1"], self.generic_texts,
                                                     self.variants)
        extras = varianttext.fd_extras(family, encodings, self.variants, variant_plans, self.variant_copies,
                                       self.fill_texts)
        blocks = {}
        for name, (encoding, extra) in extras.items():
            blocks[name], said = slottext.fd_tounicode(family, encoding, plans, copies, extra)
            if said and name == fd_file_name(family, encoding):
                say(said)
        if has_variants(self.variants):
            # Every NFSS family of an encoding may set its base fonts: each
            # of its .fd files gives their text, and that of its variants.
            for name, text, encoding in variant_fd_files(family, encodings, self.variants):
                write_file(directories["latex"] / name, text + blocks[name])
            write_file(directories["latex"] / f"{family.name}.sty",
                       sty_text(family, encodings, ts1, sty_variant_lines(family, self.variants, ts1)))
        else:
            for encoding in encodings:
                name = fd_file_name(family, encoding)
                write_file(directories["latex"] / name, fd_text(family, encoding) + blocks[name])
            write_file(directories["latex"] / f"{family.name}.sty", sty_text(family, encodings, ts1))

        proof = None
        if options.proof:
            proof = self.make_proof(family, encodings, tree)
        test_pause("built")

        with TreeLock(tree_root):
            test_pause("locked")
            done = recover_tree(tree_root)
            if done:
                say(done)
            old, plan, written = self.move_into_place(family, encodings, tree, tree_root)
            # From here on the tree is the new one: a failure says so.
            proof_failure = None
            if proof is not None:
                target = self.proof_directory(tree_root)
                try:
                    for path in proof:
                        shutil.copyfile(path, target / path.name)
                    say(f"proof: {target / proof[-1].name}")
                except OSError as error:
                    proof_failure = InstallError(INSTALLED_INCOMPLETE, f"{family.name} is installed into {tree_root}, "
                                                 f"but its proof is not: {write_failure(target / path.name, error)}")

            self.copies = copies
            self.summary(family, encodings, filled, coverage, sorted(written), tree_root, dropped)
            for line in script_plan.warnings:
                say(line)
            self.report_changes(old, plan, written)
            test_pause("installed")
            try:
                self.enable_map(family, tree_root)
            except InstallError as error:
                if (options.user or options.system) and old.map_state != self.map_state():
                    self.record_map_state(family, encodings, tree, tree_root, "none")
                if proof_failure is not None:
                    error.details.append(proof_failure.message)
                raise
            if proof_failure is not None:
                raise proof_failure
        return DONE

    def choose(self, coverage, known, family):
        """The encodings named with -e (TS1 added to T1), or T1, TS1 and the
        script encodings whose letters the regular font fills to the
        threshold, each with the reason said."""
        options = self.options
        if options.encodings is None:
            regular = [m.label for m in family.members if (m.series, m.shape) == ("m", "n")]
            encodings, reasons = defaults.choose_default_encodings(
                coverage, known, options.threshold, regular, self.letters_filled, self.latex_knows())
            say(f"encodings: T1 and TS1, and the script encodings whose letter slots "
                f"{'the regular font fills' if len(regular) == 1 else 'the regular fonts fill'} "
                f"to at least {options.threshold:g}% with their own glyphs:")
            for encoding, taken, reason in reasons:
                say(f"  {encoding:6} {'chosen' if taken else 'left out'}: {reason}")
            if not encodings:
                raise InstallError(BAD_ENCODINGS, f"no TeX encoding reaches {options.threshold:g}%: "
                                   "name the encodings with -e, or lower --threshold")
        else:
            encodings = parse_encoding_list(options.encodings, known)
            say(f"encodings: {', '.join(encodings)} (as named with -e)")
            if "T1" in encodings and "TS1" not in encodings and "TS1" in known:
                encodings.insert(encodings.index("T1") + 1, "TS1")
                say("  TS1 too, as with every T1 install: LaTeX's text symbols of the family")
        return encodings

    def latex_knows(self):
        """A test of whether LaTeX has an encoding's definition file, or
        None where kpsewhich is not there to ask."""
        if not shutil.which("kpsewhich"):
            return None
        return lambda encoding: self.kpsewhich(f"{encoding.lower()}enc.def")

    def letters_filled(self, label, encoding):
        """(letter slots of a script encoding that a font fills with its own
        glyphs, letter slots), by slotwright's slot-by-slot report."""
        member = next(m for m in self.family.members if m.label == label)
        if self.work is None:
            where = Path("/")
            font = str((member.afm_path if member.afm_path is not None else member.font_path).absolute())
        else:
            where = self.work / member.base
            font = self.slotwright_input(member, where)
        unfilled = slots_not_own(self.slotwright, font, encoding, where, label)
        return defaults.letter_share(unfilled, encoding)

    def check_names(self, family, encodings, tree_root, work, lookup=None, copies=None):
        """Before any font is made: the PostScript names the map gives dvips
        are safe tokens, and no file of the install has a name TeX finds
        elsewhere too (the family's own directories in this tree aside), for
        one of the two would hide the other in every document. copies names
        the copies of raw TFMs, once they are known."""
        check_postscript_names(family)
        names = names_found_by_tex(family, encodings, copies)
        for member in family.members:
            for tex, raw in candidate_names(member, encodings):
                names += [(f"{tex}.enc", member), (f"{tex}.tfm", member), (f"{tex}.vf", member),
                          (f"{raw}.tfm", member), (f"{raw}.vf", member)]
        found = self.kpsewhich_all([name for name, _ in names], tree_root, work, lookup)
        own = [os.path.realpath(tree_root / pattern.format(family=family.name)) for pattern in TDS_DIRECTORIES.values()]
        conflicts = []
        for name, member in names:
            for path in found.get(name.lower(), []):
                if own_path(path, own):
                    continue
                if member is not None and name == font_file_name(member) and self.installs_font(member, work, path):
                    continue
                conflicts.append((name, member, path))
        if not conflicts:
            return
        name, member, path = conflicts[0]
        if member is None:
            advice = "give the family another name with --family NAME"
        else:
            source = member.font_path or member.afm_path
            advice = f"rename the font file {printable(source.name)} (the TeX font names are made of it)"
        more = f" (and {len(conflicts) - 1} more)" if len(conflicts) > 1 else ""
        raise InstallError(SHADOWS_A_FILE, f"{name} is found already at {printable(path, 200)}{more}: installing "
                           f"{family.name} would hide it, or be hidden by it, in every document; {advice}",
                           [f"also {n} at {printable(p, 200)}" for n, _, p in conflicts[1:11]])

    def kpsewhich_all(self, names, tree_root, work, lookup=None):
        """lower-cased name -> every file kpsewhich -all finds of that name,
        the target tree as TEXMFHOME; one run for all names. texmf.cnf, which
        every TeX installation has, is looked up with them: a run that finds
        not even it cannot tell what is there."""
        # A name looked up before in this tree is not looked up again (the
        # copies of raw TFMs are checked once their names are known).
        known = self.__dict__.setdefault("_kpsewhich_found", {}).setdefault(str(tree_root), {})
        asked = [name for name in dict.fromkeys(names) if name.lower() not in known]
        if not asked and names:
            return {name.lower(): known[name.lower()] for name in names if known[name.lower()]}
        found = self._kpsewhich_run(asked, tree_root, work, lookup)
        for name in asked:
            known[name.lower()] = found.get(name.lower(), [])
        return {name.lower(): known[name.lower()] for name in names if known[name.lower()]}

    def _kpsewhich_run(self, names, tree_root, work, lookup):
        if lookup is None:
            lookup = work / "lookup"
            # Empty: kpsewhich looks in the current directory first.
            lookup.mkdir(exist_ok=True)
        command = ["kpsewhich", "-all", "texmf.cnf"] + names
        try:
            result = subprocess.run(command, cwd=lookup, env={**os.environ, "TEXMFHOME": str(tree_root)},
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        except OSError as error:
            raise InstallError(MISSING_PROGRAM, f"kpsewhich cannot be run ({error.strerror}) to look for the "
                               "names of the files to install") from None
        wanted = {name.lower() for name in names}
        found, probe = {}, False
        for line in result.stdout.decode("utf-8", "surrogateescape").splitlines():
            if line.startswith("./"):
                continue  # the current directory, which is no tree
            key = os.path.basename(line).lower()
            probe = probe or key == "texmf.cnf"
            if key in wanted:
                found.setdefault(key, []).append(line)
        if not probe:
            lines = result.stderr.decode("utf-8", "replace").splitlines()[-5:]
            raise InstallError(MISSING_PROGRAM, "kpsewhich finds not even texmf.cnf: the names of the files to "
                               "install cannot be looked for", ["command: kpsewhich -all texmf.cnf ..."] + lines)
        return found

    def installs_font(self, member, work, path):
        """Whether the font file at `path` holds the font this install puts
        under its name."""
        try:
            if member.kind == "cff":
                if self.font_runs is not None:
                    self.font_runs.wait_font_files()
                ours = (work / member.base / "made.pfb").read_bytes()
            else:
                ours = member.font_path.read_bytes()
                if member.kind == "type1" and type1_kind(ours[:65536]) != "pfb":
                    ours = raw_type1_to_pfb(ours)
            theirs = Path(path).read_bytes()
        except (OSError, ValueError):
            return False
        # The copy of a TrueType font that pdfTeX embeds is the same font.
        return same_font_file(ours, theirs) or (member.kind == "truetype" and member.os2_patched is not None
                                                and pdftex_form(member, ours) == theirs)

    def prepare_metrics(self, member, slotwright, work):
        """Where the font's metrics come from: the AFM given, else the font
        file itself, its glyphs named as slotwright names them; the facts of
        an AFM header filled in from it. (A CFF font's PFB is made beside,
        by the font's runs.)"""
        member_dir = work / member.base
        member_dir.mkdir(exist_ok=True)
        # slotwright's names and metrics of the glyphs of a font read without an AFM.
        rows = self.font_runs.glyph_rows(member)
        if member.afm_path is not None:
            member.afm_text = member.afm_path.read_text(encoding="latin-1")
            source = AfmSource(member.afm_path, member.label)
            header = afm_header(member.afm_text)
            if member.kind in ("truetype", "cff") and not source.has_kerning():
                source.font_kerning = self.font_kerning_for_afm(member, source)
            # What slotwright reads: the AFM without the font's own
            # ligatures, which the encoding's rules replace.
            (member_dir / f"{member.base}.afm").write_text(afm_for_metrics(member.afm_text), encoding="latin-1")
        elif member.kind in ("truetype", "cff"):
            with FontReading(member.font_path):
                source = SfntSource(read_font_file(member.font_path), member.kind, member.label, rows.names, rows)
                header = source.header()
        else:
            with FontReading(member.font_path):
                source = Type1Source(read_font_file(member.font_path), str(member.font_path), rows)
                header = source.header()
        apply_afm_header(member.facts, header)
        member.header = header
        source.label = member.label
        member.source = source
        member.glyphs = source.glyph_names
        if not member.glyphs:
            raise InstallError(BAD_FONT, f"{member.afm_path or member.font_path}: the metrics name no glyphs")

    def font_kerning_for_afm(self, member, source):
        """The kerning of a TrueType or OpenType font whose AFM has none, its
        glyphs named as the AFM names them: a CFF font's by its own names, a
        TrueType font's where the AFM lists its glyphs in glyph index order
        (as ttf2afm writes them); else None."""
        data = read_font_file(member.font_path)
        with FontReading(member.font_path):
            sfnt = SfntFont(data)
            if member.kind == "cff":
                names = sfnt.cff_glyph_names()
            else:
                names = source.glyph_names
                if len(names) != sfnt.glyph_count():
                    return None
            return SfntSource(data, member.kind, member.label, names)

    def slotwright_input(self, member, where):
        """What slotwright reads of a font, in `where`: the font file itself
        (a link to it named after the font), so that its own cmap decides
        which glyph is which character; the AFM file where the user gave one,
        or there is no font file."""
        if member.font_path is None or member.afm_path is not None:
            return f"{member.base}.afm"
        link = where / f"{member.base}{member.font_path.suffix}"
        if not link.is_symlink():
            link.symlink_to(member.font_path.absolute())
        return link.name

    def coverage(self, slotwright, family, work, required):
        """font label -> coverage rows; empty when the report is not needed
        and this slotwright cannot give it."""
        result = {}
        for member in family.members:
            font, where = self.coverage_input(member, work)
            try:
                started = self.font_runs.coverage_rows(member) if work is not None and self.font_runs else None
                result[member.label] = started or coverage_report(slotwright, font, where, member.label)
            except InstallError as error:
                if not required:
                    return {}
                raise InstallError(BAD_ENCODINGS, "the encodings cannot be chosen: slotwright gives no "
                                   "coverage report (--coverage=tsv); name them with -e", error.details) from None
            except ValueError as error:
                if not required:
                    return {}
                raise InstallError(BAD_ENCODINGS, f"slotwright's coverage report of {member.label} cannot be "
                                   f"read: {error}; name the encodings with -e",
                                   [f"command: {slotwright} {font} --coverage=tsv"]) from None
        return result

    def coverage_input(self, member, work):
        """What slotwright reads for a coverage report of the member, and
        where it runs."""
        if work is None:
            # A dry run makes no link: slotwright reads the file itself.
            font = str((member.afm_path if member.afm_path is not None else member.font_path).absolute())
            return font, Path("/")
        where = work / member.base
        return self.slotwright_input(member, where), where

    def lacking_scripts(self, slotwright, family, encodings, coverage, work):
        """Which fonts lack the script of a script encoding (T2A, LGR, ...)
        and which shape stands in for them there, said; the ScriptPlan, its
        warnings for the summary. Without coverage reports nothing is left
        out."""
        wanted = script_encodings(encodings)
        if not coverage or not wanted:
            return ScriptPlan()
        fills = {}
        for member in family.members:
            font, where = self.coverage_input(member, work)
            for encoding in wanted:
                try:
                    row, listed = slot_coverage(slotwright, font, encoding, where, member.label)
                except (InstallError, ValueError) as error:
                    reason = error.message if isinstance(error, InstallError) else str(error)
                    say(f"  the letters of {encoding} in {member.label} cannot be counted ({reason}): "
                        "every font is installed in every encoding")
                    return ScriptPlan()
                fills[(member.label, encoding)] = letter_fill(row, listed, encoding)
        plan = plan_scripts(family, encodings, fills, self.options.threshold)
        apply_plan(family, plan)
        for line in plan.lines:
            say(line)
        return plan

    def say_conversions(self, family, encodings, coverage, conversions, vectors, vector_names, filled, dropped):
        """Says what each font became, in the fonts' order, as it is done;
        keeps its vectors and their names, how many slots they fill, and the
        writer's report where kerns had to be left out."""
        for member, (made, lines, variants) in zip(family.members, conversions):
            self.variants[member.base] = variants
            for encoding, (vector_name, vector, report) in zip(installed_encodings(member, encodings), made):
                vectors[(member.base, encoding)] = vector
                vector_names[(member.base, encoding)] = vector_name
                filled[(member.base, encoding)] = sum(1 for n in vector if n != ".notdef")
                slots = coverage.get(member.label, {}).get(encoding, (256,))[0]
                say(f"  {member.label:32} {encoding:6} {member.series}/{member.shape}: "
                    f"{filled[(member.base, encoding)]} of {slots} slots, {report.kerning_pairs} kerning pairs "
                    f"-> {tex_font_name(member, encoding)}")
                if report.dropped_kerns:
                    dropped[(member.label, encoding)] = report
            for line in lines:
                say(line)
            if member.kind == "metrics":
                say(f"  {member.label}: no font file found; the map names {font_file_name(member)}, "
                    f"to be put into {TDS_DIRECTORIES['type1'].format(family=family.name)}/")

    def convert_fonts(self, members, jobs):
        """For each member in turn, what convert_font gives: in up to
        --jobs processes at once, each font read once."""
        processes = min(self.options.jobs, len(members))
        if processes <= 1:
            for member in members:
                yield self.convert_font(member, *jobs)
            return
        yield from _Conversions(self, members, jobs, processes).in_order()

    def convert_font(self, member, slotwright, encodings, work, directories):
        """The encoding file, raw TeX font and virtual font of one font in
        every encoding, its font file placed: ([(vector name, vector,
        Report)] in the encodings' order, the lines it had to say). The
        font's metrics and kerning are read once, for the glyphs any of the
        encodings places."""
        where = work / member.base
        lines = []
        vectors = []
        encodings = installed_encodings(member, encodings)
        for encoding in encodings:
            name = tex_font_name(member, encoding)
            _, vector_name, vector = encoding_vector(slotwright, self.slotwright_input(member, where), encoding,
                                                     where, f"{name}.enc", member.label)
            unknown = sorted(set(vector) - set(member.glyphs) - {".notdef"})
            if unknown:
                raise InstallError(SLOTWRIGHT_FAILED, f"{name}.enc names glyphs that the metrics of {member.label} "
                                   f"lack: {' '.join(unknown[:8])}")
            vectors.append((vector_name, vector))
        placed = set().union(*(vector for _, vector in vectors)) - {".notdef"}
        # The variants' glyphs are read with the base's, once.
        variants, to_make = member_variants(
            member, encodings, dict(zip(encodings, vectors)),
            {e: (where / f"{tex_font_name(member, e)}.enc").read_text(encoding="latin-1") for e in encodings})
        for _, _, name, text, held in to_make:
            write_file(where / f"{name}.enc", text.encode("latin-1"))
            placed |= held
        with FontReading(member.font_path or member.afm_path):
            metrics = member.source.metrics(placed)
        if getattr(member.source, "kerning_unread", False):
            lines.append(f"  {member.label}: the kerning of the font cannot be read; its TeX fonts have none")
        made = []
        for encoding, (vector_name, vector) in zip(encodings, vectors):
            made.append((vector_name, vector, self.make_font(member, encoding, where, directories, metrics)))
        for encoding, key, _, _, _ in to_make:
            self.make_font(member, encoding, where, directories, metrics, key)
        if member.kind != "metrics" and encodings:
            self.place_font_file(member, work, directories)
        return made, lines, variants

    def make_font(self, member, encoding, where, directories, metrics, variant=None):
        """The raw TeX font and the virtual font of one font in one encoding
        (or of its variant of that key) from its .enc in `where` and the
        font's metrics; the writer's Report. A glyph that stands for more
        than one character in the encoding is set from copies of the raw
        TFM, one for each further character."""
        name = tex_font_name(member, encoding) if variant is None else variant_tex_name(member, encoding, variant)
        raw = raw_font_name(member, encoding) if variant is None else variant_raw_name(member, encoding, variant)
        try:
            vector = encfile.parse_encoding_file((where / f"{name}.enc").read_text(encoding="latin-1"))
        except encfile.EncodingFileError as error:
            raise InstallError(SLOTWRIGHT_FAILED, f"{name}.enc cannot be read: {error}") from None
        built = t1_built_slots(vector, metrics) if encoding == "T1" else {}
        others = ()
        if encoding == "TS1" and variant not in ("sup", "inf"):
            # A superior or inferior font leaves empty what it lacks: a
            # full-size symbol from another font is no superior.
            built, others = ts1fill.fill_of(member, vector)
        if variant is None:
            plan, copies = slottext.font_plan(member, encoding, vector.slots, self.slot_texts, self.generic_texts)
        else:
            plan, copies = varianttext.variant_font_plan(member, encoding, variant, vector.slots, self.slot_texts,
                                                         self.generic_texts)
        try:
            font = make_tex_font(metrics, vector, raw, built, others=others, copies=copies,
                                 raw_font_of_slot=plan.raw_font_of_slot if plan else None)
        except TexFontError as error:
            raise InstallError(TEX_FONT_FAILED, f"{error} (in {encoding})") from None
        copy_file(where / f"{name}.enc", directories["enc"] / f"{name}.enc")
        for tfm_name in [raw, *copies]:
            write_file(directories["tfm"] / f"{tfm_name}.tfm", font.raw_tfm)
        write_file(directories["tfm"] / f"{name}.tfm", font.tfm)
        write_file(directories["vf"] / f"{name}.vf", font.vf)
        return font.report

    def place_font_file(self, member, work, directories):
        target_name = font_file_name(member)
        if member.kind == "truetype" and member.os2_patched:
            write_file(directories["truetype"] / target_name, pdftex_form(member, read_font_file(member.font_path)))
        elif member.kind == "truetype":
            copy_file(member.font_path, directories["truetype"] / target_name)
        elif member.kind == "cff":
            copy_file(work / member.base / "made.pfb", directories["type1"] / target_name)
        else:
            data = read_font_file(member.font_path)
            if type1_kind(data[:65536]) != "pfb":
                try:
                    data = raw_type1_to_pfb(data)
                except ValueError:
                    raise InstallError(BAD_FONT, f"{member.font_path}: a Type 1 font without its eexec part") from None
            write_file(directories["type1"] / target_name, data)

    def make_proof(self, family, encodings, tree):
        """Compiles the proof document against the new tree alone; returns
        the .tex and .pdf files."""
        proof_dir = self.scratch / "proof"
        proof_dir.mkdir()
        known = []
        for encoding in encodings:
            if self.kpsewhich(f"{encoding.lower()}enc.def"):
                known.append(encoding)
            else:
                say(f"proof: LaTeX has no {encoding.lower()}enc.def here; {encoding} is left out of the proof")
        if not known:
            return None
        name = f"{family.name}-proof"
        write_file(proof_dir / f"{name}.tex", proof_text(family, known))
        env = {"TEXMFHOME": str(tree), "max_print_line": "10000"}
        command = ["pdflatex", "-interaction=nonstopmode", "-halt-on-error", f"{name}.tex"]
        result = subprocess.run(command, cwd=proof_dir, env={**os.environ, **env}, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        log = proof_dir / f"{name}.log"
        log_text = log.read_text(encoding="latin-1") if log.is_file() else ""
        errors = [l for l in log_text.splitlines() if l.startswith("!")]
        pdf = proof_dir / f"{name}.pdf"
        if result.returncode != 0 or errors or not pdf.is_file():
            lines = errors or result.stdout.decode("utf-8", "replace").splitlines()[-15:]
            raise InstallError(PROOF_FAILED, f"pdflatex failed on the proof (exit status {result.returncode})",
                               [f"command: {' '.join(command)}  (TEXMFHOME={tree})"] + lines[:20]
                               + os2_hint(log_text))
        return [proof_dir / f"{name}.tex", pdf]

    def kpsewhich(self, name, *ahead):
        """Whether kpsewhich finds name (True where there is no kpsewhich to
        ask); the names `ahead` are looked up in the same run, for later
        calls. A name found, or asked for alone, is not looked up again."""
        if shutil.which("kpsewhich") is None:
            return True
        names = [n for n in dict.fromkeys((name, *ahead)) if n not in self.found_by_kpsewhich]
        if len(names) > 1:
            # Those one run finds; a name it does not show is asked alone.
            self.found_by_kpsewhich.update({n: True for n in kpsewhich_paths(names) if n in names})
        if name not in self.found_by_kpsewhich:
            self.found_by_kpsewhich[name] = name in kpsewhich_paths([name])
        return self.found_by_kpsewhich[name]

    def proof_directory(self, tree_root):
        return Path.cwd() if self.options.user or self.options.system else tree_root.parent

    def move_into_place(self, family, encodings, tree, tree_root):
        """Puts the family's new files and its manifest into the tree and
        removes the files of its earlier install that this one no longer
        writes, as one step; no file the installer did not write is removed.
        Returns the earlier install, the plan and the files written,
        relative to the tree. The tree's lock must be held."""
        new_files = {str(p.relative_to(tree)): file_sha256(p) for p in sorted(tree.rglob("*")) if p.is_file()}
        old = read_old_install(tree_root, family.name)
        plan = plan_tree_update(tree_root, family.name, new_files, old)
        self.user_config = None
        if self.options.user:
            # An install that makes updmap-user's configuration takes it
            # back when the family is removed.
            created = old.map_state == "user" and old.manifest.get("user_config") == "created"
            self.user_config = "created" if created or not user_config_exists() else "found"
        self.parents = parents_made(tree_root, plan.install, old.manifest)
        manifest = manifest_text(family, encodings, new_files, self.map_state(), self.user_config, self.parents)
        replace_family_files(tree_root, family.name, tree, manifest, plan, self.mark_installed)
        return old, plan, new_files

    def map_state(self):
        return "system" if self.options.system else "user" if self.options.user else "none"

    def mark_installed(self):
        self.installed = True

    def record_map_state(self, family, encodings, tree, tree_root, map_state):
        """Rewrites the manifest with how the map is enabled after all."""
        new_files = {str(p.relative_to(tree)): file_sha256(p) for p in sorted(tree.rglob("*")) if p.is_file()}
        try:
            write_atomically(manifest_path(tree_root, family.name),
                             manifest_text(family, encodings, new_files, map_state,
                                           self.user_config if map_state == "user" else None, self.parents))
        except OSError as error:
            say(f"  {write_failure(manifest_path(tree_root, family.name), error)}")

    def report_changes(self, old, plan, written):
        """What a re-install changed (files added, changed, removed), and
        what the install did to files it had not written."""
        def listed(paths):
            shown = ", ".join(paths[:3])
            return (f"{len(paths)} file{'s' if len(paths) != 1 else ''} " + shown
                    + (f" and {len(paths) - 3} more" if len(paths) > 3 else ""))
        if old.note:
            say(f"  {old.note}")
        if old.manifest is not None:
            ours = {k: v for k, v in written.items() if k != f"{OWN_DIRECTORY}/{old.manifest['family']}.json"}
            added = sorted(set(ours) - set(old.files))
            changed = sorted(k for k in ours if k in old.files and old.files[k] != ours[k])
            say(f"  replaced the earlier install: {len(added)} files added, {len(changed)} changed, "
                f"{len(plan.remove)} removed, {len(ours) - len(added) - len(changed)} the same")
            for paths, what in ((added, "added"), (changed, "changed")):
                if paths:
                    say(f"  {what}: {listed(paths)}")
        if plan.remove:
            say(f"  removed the earlier install's {listed(plan.remove)}, which this one does not write")
        if plan.replaced_foreign:
            say(f"  replaced {listed(plan.replaced_foreign)}, which the installer had not written")
        if plan.kept_foreign:
            say(f"  kept {listed(plan.kept_foreign)}, which the installer did not write")
        if plan.kept_changed:
            say(f"  kept the earlier install's {listed(plan.kept_changed)}, changed since")

    def summary(self, family, encodings, filled, coverage, written, tree_root, dropped):
        say(f"installed {family.name} ({family.display}) into {tree_root}:")
        width = max(len(m.label) for m in family.members)
        header = f"  {'font':{width}}  {'series/shape':12}" + "".join(f"  {e:>9}" for e in encodings)
        say(header)
        for member in sorted(family.members, key=lambda m: shape_order((m.series, m.shape)) + (m.base,)):
            cells = []
            for encoding in encodings:
                if encoding in member.stand_ins:
                    cells.append("ssub " + "/".join(member.stand_ins[encoding]))
                    continue
                slots = coverage.get(member.label, {}).get(encoding, (None,))[0]
                count = filled[(member.base, encoding)]
                cells.append(f"{count}/{slots}" if slots else f"{count}")
            say(f"  {member.label:{width}}  {member.series + '/' + member.shape:12}" + "".join(f"  {c:>9}" for c in cells))
        directories = {}
        for path in written:
            directories.setdefault(str(Path(path).parent), []).append(path)
        substituted = "; ssub: not installed, the shape named stands in" if any(m.stand_ins for m in family.members) else ""
        say(f"  (slots filled{', of those the encoding fills' if coverage else ''}{substituted}); "
            f"{len(written)} files written:")
        for (label, encoding), report in sorted(dropped.items()):
            say(f"  {label} in {encoding}: more kerning than a TFM file holds; the {report.dropped_kerns} "
                f"smallest kerns are left out, the largest of them {report.largest_dropped:g} font units "
                f"({report.largest_dropped_em:.4f} em)")
        for directory, files in sorted(directories.items()):
            kinds = sorted({Path(f).suffix for f in files})
            say(f"    {directory}/: {len(files)} ({' '.join(kinds)})")
        for line in patched_lines(family):
            say(line)
        for line in self.ts1_lines:
            say(line)
        order, left_out = defaults.fontenc_line(encodings, self.latex_knows())
        for encoding, why in left_out:
            say(f"  {encoding} is installed but left out of the fontenc line: {why}")
        for line in feature_lines(family, self.variants):
            say(line)
        for line in slottext.summary_lines(family, self.copies or {}):
            say(line)
        for line in varianttext.summary_lines(self.variant_copies) + varianttext.fill_lines(self.fill_texts):
            say(line)
        say(f"use it: \\usepackage[{','.join(order)}]{{fontenc}}\\usepackage{{{family.name}}}"
            f"   (options rm, sf, tt; default {family.role})")

    def enable_map(self, family, tree_root):
        """With --user the map is enabled for dvips and dvipdfmx; else the
        command that does so is printed. pdfLaTeX loads it through the .sty."""
        ls_r = tree_root / "ls-R"
        if self.options.system:
            run_tool("mktexlsr", ["mktexlsr", str(tree_root)], tree_root, MAP_NOT_ENABLED,
                     f"on {tree_root} (the family is installed, but ls-R is not renewed)")
            command = ["updmap-sys", "--enable", f"Map={family.name}.map"]
            run_tool("updmap-sys", command, os.getcwd(), MAP_NOT_ENABLED,
                     "(the family is installed, but its map is not enabled for dvips and dvipdfmx)")
            say(f"map enabled: {' '.join(command)}")
            self.warn_user_mode()
            return
        if ls_r.is_file():
            if shutil.which("mktexlsr") is None:
                raise InstallError(MAP_NOT_ENABLED, f"{tree_root} has an ls-R file, and mktexlsr is missing to renew it")
            run_tool("mktexlsr", ["mktexlsr", str(tree_root)], tree_root, MAP_NOT_ENABLED,
                     f"on {tree_root} (the family is installed, but ls-R is not renewed)")
        command = ["updmap-user", "--enable", f"Map={family.name}.map"]
        if self.options.user:
            run_tool("updmap-user", command, os.getcwd(), MAP_NOT_ENABLED,
                     "(the family is installed, but its map is not enabled for dvips and dvipdfmx)")
            say(f"map enabled: {' '.join(command)}")
        else:
            say(f"the tree is used with TEXMFHOME={tree_root} (or by copying it into a TeX tree);")
            say(f"pdfLaTeX loads the map through {family.name}.sty; for dvips and dvipdfmx enable it once with:")
            say(f"  TEXMFHOME={tree_root} {' '.join(command)}")


def target_tree(options):
    """The tree of --texmf, --user (TEXMFHOME) or --system (TEXMFLOCAL, once
    it, TEXMFSYSCONFIG and TEXMFSYSVAR are found writable)."""
    if options.system:
        if options.dry_run or options.list:
            return kpsewhich_variable("TEXMFLOCAL")
        return system_directories()["TEXMFLOCAL"]
    if options.user:
        return kpsewhich_variable("TEXMFHOME")
    return Path(options.texmf).absolute()


def planned_files(family, encodings, copies=None):
    """The files an install of the family in the encodings writes, relative
    to the tree, its manifest last; copies: (member base, encoding) -> the
    names of the copies of its raw TFM."""
    directory = {key: value.format(family=family.name) for key, value in TDS_DIRECTORIES.items()}
    files = []
    for member in family.members:
        installed = installed_encodings(member, encodings)
        for encoding in installed:
            name, raw = tex_font_name(member, encoding), raw_font_name(member, encoding)
            files += [f"{directory['enc']}/{name}.enc", f"{directory['tfm']}/{raw}.tfm",
                      f"{directory['tfm']}/{name}.tfm", f"{directory['vf']}/{name}.vf"]
            files += [f"{directory['tfm']}/{copy}.tfm" for copy in (copies or {}).get((member.base, encoding), ())]
        if member.kind != "metrics" and installed:
            kind = "truetype" if member.kind == "truetype" else "type1"
            files.append(f"{directory[kind]}/{font_file_name(member)}")
    files.append(f"{directory['map']}/{family.name}.map")
    files += [f"{directory['latex']}/{fd_file_name(family, encoding)}" for encoding in encodings]
    files.append(f"{directory['latex']}/{family.name}.sty")
    return sorted(files) + [f"{OWN_DIRECTORY}/{family.name}.json"]


def planned_variant_files(family, encodings, copies=None):
    """The files of the variant fonts a dry run expects, with the .fd files
    of the figure and superior families they make, relative to the tree;
    a variant's raw TFM has as many copies as the base's (copies, as for
    planned_files): its look-alikes are the base's, substituted or not."""
    directory = {key: value.format(family=family.name) for key, value in TDS_DIRECTORIES.items()}
    files, keys = [], set()
    for member in family.members:
        for encoding in installed_encodings(member, encodings):
            for key in candidate_keys(member.substitutions, encoding):
                keys.add(key)
                name, raw = variant_tex_name(member, encoding, key), variant_raw_name(member, encoding, key)
                files += [f"{directory['enc']}/{name}.enc", f"{directory['tfm']}/{raw}.tfm",
                          f"{directory['tfm']}/{name}.tfm", f"{directory['vf']}/{name}.vf"]
                count = len((copies or {}).get((member.base, encoding), ()))
                files += [f"{directory['tfm']}/{copy}.tfm" for copy in copy_names(raw, count + 1)]
    # One figure style of their own makes all four figure families.
    suffixes = ["LF", "OsF", "TLF", "TOsF"] if keys & {"lf", "osf", "tlf", "tosf"} else []
    suffixes += [suffix for key, suffix in SUPERIOR_FAMILIES.items() if key in keys]
    for suffix in suffixes:
        files += [f"{directory['latex']}/{encoding.lower()}{family.name}-{suffix.lower()}.fd" for encoding in encodings]
    return files


def merged_copies(*dicts):
    """(member base, encoding) -> the names of every copy of a raw TFM of
    its fonts, base and variants."""
    merged = {}
    for copies in dicts:
        for key, names in copies.items():
            merged.setdefault(key, []).extend(names)
    return merged


def with_copies(made_variants, variant_copies):
    """The variants made, as the map writes them, with a line for each copy
    of a variant's raw TFM after the variant's own."""
    result = {}
    for base, by_encoding in made_variants.items():
        result[base] = {}
        for encoding, made in by_encoding.items():
            rows = []
            for row in made:
                rows.append(row)
                key, tex, _, vector_name = row[:4]
                rows += [(key, tex, copy, vector_name, {}) for copy in variant_copies.get((base, encoding, key), ())]
            result[base][encoding] = rows
    return result


def grouped(files):
    """(directory, [file names]) in the order of the directories."""
    directories = {}
    for path in files:
        directories.setdefault(str(Path(path).parent), []).append(Path(path).name)
    return sorted(directories.items())


class _Conversions:
    """The fonts converted in forked processes of their own, at most
    `processes` at once, each sending its outcome back through a pipe. Plain
    fork, pipes and waitpid rather than a pool: a signal turned into an
    exception at any step leaves nothing locked, and the processes still
    running are ended and waited for."""

    def __init__(self, installer, members, jobs, processes):
        self.installer, self.members, self.jobs, self.processes = installer, members, jobs, processes
        self.running = {}    # read end of the pipe -> (pid, index, bytes read)
        self.outcomes = {}   # index -> ("done", value) or ("raised", error)

    def in_order(self):
        waiting, given = 0, 0
        try:
            while given < len(self.members):
                while len(self.running) < self.processes and waiting < len(self.members):
                    self.start(waiting)
                    waiting += 1
                while given in self.outcomes:
                    outcome, value = self.outcomes.pop(given)
                    if outcome == "raised":
                        raise value
                    yield value
                    given += 1
                if given < len(self.members):
                    self.read_some()
        finally:
            with signals_held():
                self.end_all()

    def start(self, index):
        reader, writer = os.pipe()
        # Blocked across the fork, a signal reaches a new child only once its
        # own handlers are set, never the installer's that it inherits.
        mask = signal.pthread_sigmask(signal.SIG_BLOCK, INTERRUPTING_SIGNALS)
        pid = os.fork()
        if pid == 0:
            self.child(index, reader, writer, mask)
        signal.pthread_sigmask(signal.SIG_SETMASK, mask)
        os.close(writer)
        self.running[reader] = (pid, index, bytearray())

    def child(self, index, reader, writer, mask):
        status = 1
        try:
            # The installer decides what a signal ends; the terminal's SIGINT
            # to the whole group is its to act on.
            signal.signal(signal.SIGINT, signal.SIG_IGN)
            for signum in (signal.SIGTERM, signal.SIGHUP):
                signal.signal(signum, signal.SIG_DFL)
            signal.pthread_sigmask(signal.SIG_SETMASK, mask)
            os.close(reader)
            for other in self.running:
                os.close(other)
            _Output.kept = []
            try:
                made, lines, variants = self.installer.convert_font(self.members[index], *self.jobs)
                payload = ("done", (made, _Output.kept + lines, variants))
            except (InstallError, OSError, MemoryError, RecursionError) as error:
                payload = ("raised", error)
            data = pickle.dumps(payload)
            with os.fdopen(writer, "wb") as out:
                out.write(data)
            status = 0
        finally:
            os._exit(status)

    def read_some(self):
        ready, _, _ = select.select(list(self.running), [], [])
        for reader in ready:
            pid, index, data = self.running[reader]
            chunk = os.read(reader, 1 << 16)
            if chunk:
                data.extend(chunk)
                continue
            del self.running[reader]
            os.close(reader)
            _, wait_status = os.waitpid(pid, 0)
            self.outcomes[index] = self.outcome(index, data, wait_status)

    def outcome(self, index, data, wait_status):
        code = os.waitstatus_to_exitcode(wait_status)
        if code == 0:
            try:
                return pickle.loads(bytes(data))
            except (pickle.UnpicklingError, EOFError, ValueError):
                pass
        label = self.members[index].label
        ended = f"was ended by {signal.Signals(-code).name}" if code < 0 else f"ended with status {code}"
        return "raised", InstallError(OUT_OF_RESOURCES, f"the process converting {label} {ended} "
                                      "before it had converted the font")

    def end_all(self):
        for reader, (pid, _, _) in self.running.items():
            with contextlib.suppress(ProcessLookupError):
                os.kill(pid, signal.SIGTERM)
            os.close(reader)
        for pid, _, _ in self.running.values():
            with contextlib.suppress(ChildProcessError):
                os.waitpid(pid, 0)
        self.running.clear()
