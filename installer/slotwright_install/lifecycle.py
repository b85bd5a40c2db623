"""What an install leaves behind, read back: the families a tree's
manifests list, and the removal of one of them (its files, its map, the
user-mode configuration the install made), as one step under the tree's
lock. A manifest is untrusted: nothing outside the family's own
directories is ever acted on at its word."""

import json
import os
import re
import shutil
from dataclasses import dataclass, field

from .maps import enabled_maps, kpsewhich_variable, remove_user_config, user_config_file
from .names import printable
from .status import (
    DONE,
    InstallError,
    NOT_INSTALLED,
    REMOVED_INCOMPLETE,
)
from .tools import run_tool
from .tree import (
    JOURNAL_NAME,
    OWN_DIRECTORY,
    TDS_PARENTS,
    TreeLock,
    TreePlan,
    manifest_path,
    read_old_install,
    recover_tree,
    replace_family_files,
    sort_old_file,
)

FAMILY_NAME = re.compile(r"[a-z0-9-]{1,64}")


@dataclass
class Listed:
    """One family as its manifest describes it, every text made printable."""
    family: str
    installer: str = ""
    encodings: list = field(default_factory=list)
    fonts: list = field(default_factory=list)     # (name, series/shape, version, file)
    files: int = 0
    map: str = "none"
    problem: str = ""


def text_of(value, limit=80):
    return printable(value, limit) if isinstance(value, str) else ""


def read_listing(path):
    """A family's manifest as --list shows it; a problem instead of the
    facts when it is no manifest this installer wrote."""
    family = path.stem
    try:
        manifest = json.loads(path.read_text(encoding="utf-8"))
        if not isinstance(manifest, dict) or manifest.get("family") != family:
            raise ValueError("it names another family")
        fonts = [(text_of(f.get("name")), f"{text_of(f.get('series'), 8)}/{text_of(f.get('shape'), 8)}",
                  text_of(f.get("version")), text_of(f.get("file"), 200))
                 for f in manifest.get("fonts", []) if isinstance(f, dict)]
        encodings = [text_of(e, 12) for e in manifest.get("encodings", []) if isinstance(e, str)]
        files = manifest.get("files", {})
        return Listed(family, text_of(manifest.get("installer")), encodings, fonts,
                      len(files) if isinstance(files, dict) else 0,
                      manifest.get("map") if manifest.get("map") in ("none", "user", "system") else "none")
    except (OSError, UnicodeDecodeError, ValueError, AttributeError, TypeError) as error:
        return Listed(family, problem=f"{path} is not a manifest this installer wrote "
                      f"({printable(getattr(error, 'strerror', None) or str(error))})")


def installed_families(root):
    """The families whose manifests the tree holds, by name."""
    own = root / OWN_DIRECTORY
    if not own.is_dir():
        return []
    return [read_listing(path) for path in sorted(own.glob("*.json"))
            if FAMILY_NAME.fullmatch(path.stem) and path.is_file()]


def list_families(root, say):
    families = installed_families(root)
    if (root / OWN_DIRECTORY / JOURNAL_NAME).exists():
        say(f"{root}: an install was interrupted there; the next install or --remove into it puts it right")
    if not families:
        say(f"{root}: no family installed by this installer")
        return DONE
    say(f"{root}: {len(families)} famil{'ies' if len(families) != 1 else 'y'}")
    for listed in families:
        if listed.problem:
            say(f"{listed.family}: {listed.problem}")
            continue
        enabled = {"none": "map not enabled", "user": "map enabled with updmap-user",
                   "system": "map enabled with updmap-sys"}[listed.map]
        say(f"{listed.family}: {', '.join(listed.encodings) or 'no encodings'}; {listed.files} files; {enabled}; "
            f"installed by {listed.installer or 'an unknown version'}")
        for name, style, version, source in listed.fonts:
            say(f"  {name:32} {style:8} version {version or 'unknown'}  ({source})")
    return DONE


class Remover:
    """--remove FAMILY: the files its manifest lists, still as they were
    written, removed with the manifest as one step; its map disabled."""

    def __init__(self, options, say, tree_root, system):
        self.options, self.say, self.tree_root, self.system = options, say, tree_root, system
        self.family_name = options.remove
        self.removed = False

    def after_interrupt(self):
        if self.removed:
            return (f"{self.family_name} is removed from {self.tree_root}; what follows (the map, ls-R) "
                    "may not be done")
        return f"nothing is removed: {self.tree_root} is as it was"

    def not_installed(self, why):
        others = [f.family for f in installed_families(self.tree_root) if f.family != self.family_name]
        there = f" (installed there: {', '.join(others)})" if others else ""
        return InstallError(NOT_INSTALLED, f"{printable(self.family_name)} is not installed in {self.tree_root}: "
                            f"{why}{there}; nothing is removed")

    def run(self):
        family, root = self.family_name, self.tree_root
        if not FAMILY_NAME.fullmatch(family):
            raise self.not_installed("a family's name is lower-case letters, digits and hyphens")
        if not manifest_path(root, family).is_file():
            raise self.not_installed(f"there is no manifest {manifest_path(root, family)}")
        if self.options.dry_run:
            return self.plan_only()
        with TreeLock(root):
            done = recover_tree(root)
            if done:
                self.say(done)
            old, plan = self.plan()
            replace_family_files(root, family, None, None, plan, self.mark_removed)
            self.report(plan)
            remove_empty_parents(root, old.manifest.get("directories"))
            try:
                self.disable_map(old.manifest)
            except InstallError as error:
                raise self.incomplete(error) from None
        try:
            # Its last manifest gone, and the lock's note: ls-R is renewed
            # without the installer's own directory.
            (root / OWN_DIRECTORY).rmdir()
        except OSError:
            pass
        try:
            self.renew_file_database()
        except InstallError as error:
            raise self.incomplete(error) from None
        return DONE

    def incomplete(self, error):
        return InstallError(REMOVED_INCOMPLETE, f"{self.family_name} is removed from {self.tree_root}, but "
                            f"{error.message}", error.details)

    def mark_removed(self):
        self.removed = True

    def plan(self):
        """The files to remove: those the manifest lists, in the family's
        directories, unchanged since they were written; and the manifest."""
        root, family = self.tree_root, self.family_name
        old = read_old_install(root, family)
        if old.manifest is None:
            raise self.not_installed(old.note.split(":")[0] or "its manifest cannot be read")
        plan = TreePlan([])
        for relative in old.found:
            sort_old_file(root, relative, old, plan)
        plan.remove.append(f"{OWN_DIRECTORY}/{family}.json")
        return old, plan

    def plan_only(self):
        old, plan = self.plan()
        self.say(f"--dry-run: removing {self.family_name} from {self.tree_root} would remove "
                 f"{len(plan.remove)} files (its manifest included):")
        for relative in plan.remove:
            self.say(f"  {relative}")
        self.report(plan, dry=True)
        self.say("nothing is changed")
        return DONE

    def report(self, plan, dry=False):
        if not dry:
            self.say(f"removed {self.family_name} from {self.tree_root}: {len(plan.remove)} files "
                     "(its manifest included)")
        for paths, why in ((plan.kept_foreign, "which the installer did not write"),
                           (plan.kept_changed, "which the installer wrote but which changed since")):
            if paths:
                self.say(f"  {'would keep' if dry else 'kept'} {len(paths)} file{'s' if len(paths) != 1 else ''}, "
                         f"{why}: {', '.join(printable(p, 200) for p in paths)}")

    def disable_map(self, manifest):
        """Disables the family's map where the install enabled it, and where
        the user enabled it by hand with the command it printed; takes back
        updmap-user's configuration where the install made it."""
        family = self.family_name
        map_name = f"{family}.map"
        recorded = manifest.get("map")
        if self.system:
            if recorded == "system" or map_name in enabled_maps("updmap-sys", self.system_config()):
                run_tool("updmap-sys", ["updmap-sys", "--disable", map_name], os.getcwd(), REMOVED_INCOMPLETE,
                         "(its map is still enabled for dvips and dvipdfmx)")
                self.say(f"map disabled: updmap-sys --disable {map_name}")
            return
        if shutil.which("updmap-user") is None:
            if recorded == "user":
                raise InstallError(REMOVED_INCOMPLETE, "updmap-user is missing to disable its map "
                                   "(Debian package texlive-base)")
            return
        try:
            config = user_config_file()
        except InstallError:
            if recorded == "user":
                raise
            return  # where updmap-user keeps its configuration is not known: nothing to tell by
        if recorded == "user" or map_name in enabled_maps("updmap-user", config):
            run_tool("updmap-user", ["updmap-user", "--disable", map_name], os.getcwd(), REMOVED_INCOMPLETE,
                     "(its map is still enabled for dvips and dvipdfmx)")
            self.say(f"map disabled: updmap-user --disable {map_name}"
                     + ("" if recorded == "user" else " (enabled by hand)"))
            if recorded == "user" and manifest.get("user_config") == "created":
                removed, kept = remove_user_config()
                if removed:
                    self.say(f"  removed updmap-user's configuration, which the install of {family} had made: "
                             + ", ".join(str(p) for p in removed))
                elif kept:
                    self.say(f"  {kept}")

    def system_config(self):
        return kpsewhich_variable("TEXMFSYSCONFIG") / "web2c" / "updmap.cfg"

    def renew_file_database(self):
        root = self.tree_root
        if not (self.system or (root / "ls-R").is_file()):
            return
        if shutil.which("mktexlsr") is None:
            raise InstallError(REMOVED_INCOMPLETE, f"{root} has an ls-R file, and mktexlsr is missing to renew it")
        run_tool("mktexlsr", ["mktexlsr", str(root)], root, REMOVED_INCOMPLETE, f"on {root} (ls-R is not renewed)")


def remove_empty_parents(root, recorded):
    """The TDS directories above the family's own that its installs made
    (as its manifest records), once nothing is left in them; only those
    names are ever removed, and only when empty."""
    if not isinstance(recorded, list):
        return
    for relative in sorted(set(TDS_PARENTS) & {r for r in recorded if isinstance(r, str)},
                           key=lambda r: -r.count("/")):
        try:
            (root / relative).rmdir()
        except OSError:
            pass
