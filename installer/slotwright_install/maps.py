"""The trees TeX names (TEXMFHOME, TEXMFLOCAL and the directories updmap
writes) and the map configuration of updmap-user and updmap-sys: enabling
and disabling a family's map, updmap's user mode, and the user-mode
configuration an install made."""

import os
import re
import shutil
import subprocess
from pathlib import Path

from .status import InstallError, MAP_NOT_ENABLED, SYSTEM_NOT_WRITABLE
from .tools import run_tool


def kpsewhich_variable(name, status=MAP_NOT_ENABLED):
    """One directory that kpsewhich -var-value names (~ expanded); refused
    when it is empty or a path list."""
    out, _ = run_tool("kpsewhich", ["kpsewhich", "-var-value", name], os.getcwd(), status, f"on -var-value {name}")
    value = out.strip()
    if not value or any(c in value for c in "{},;:!") and not re.fullmatch(r"[A-Za-z]:[^;{},!]*", value):
        raise InstallError(status, f"{name} is {value!r}, not one directory: give the tree with --texmf")
    return Path(os.path.expanduser(value)).absolute()


def writable(directory):
    """Whether files can be made in `directory`, or in the nearest of its
    parents that exists when it is missing (where it would be made)."""
    for candidate in [directory] + list(directory.parents):
        if candidate.exists():
            return candidate.is_dir() and os.access(candidate, os.W_OK | os.X_OK)
    return False


def system_directories():
    """TEXMFLOCAL, TEXMFSYSCONFIG and TEXMFSYSVAR, checked before anything is
    written: a system install writes into all three, and one that could
    write only some would leave a tree whose map nobody enables."""
    directories = {name: kpsewhich_variable(name, SYSTEM_NOT_WRITABLE)
                   for name in ("TEXMFLOCAL", "TEXMFSYSCONFIG", "TEXMFSYSVAR")}
    closed = [f"{name} ({path})" for name, path in directories.items() if not writable(path)]
    if closed:
        raise InstallError(SYSTEM_NOT_WRITABLE, f"--system writes into {', '.join(closed)}, which this user cannot "
                           "write: run it as the user who owns the TeX installation (sudo), or install with --user; "
                           "nothing is changed")
    return directories


def user_config_file():
    """updmap-user's own configuration file (it may be missing)."""
    return kpsewhich_variable("TEXMFCONFIG") / "web2c" / "updmap.cfg"


def user_generated_files():
    """What updmap-user writes into TEXMFVAR: the map files it makes and its
    log."""
    var = kpsewhich_variable("TEXMFVAR")
    return var, [var / "fonts" / "map" / kind / "updmap" for kind in ("dvips", "pdftex", "dvipdfmx")] + \
        [var / "web2c" / "updmap.log"]


def user_mode_in_use():
    """Whether this user has run updmap-user (its generated maps are in
    TEXMFVAR): then updmap-sys no longer reaches this user's maps."""
    if shutil.which("kpsewhich") is None:
        return None
    try:
        _, generated = user_generated_files()
    except InstallError:
        return None
    made = generated[1] / "pdftex.map"
    return made if os.path.lexists(made) else None


def user_config_exists():
    """Whether updmap-user's configuration is there before an install
    enables a map in it: an install that makes it also takes it back."""
    config = user_config_file()
    _, generated = user_generated_files()
    return config.exists() or any(os.path.lexists(path) for path in generated)


def enabled_maps(command, config):
    """The maps `command --listmaps` (updmap-user or updmap-sys) shows
    enabled in the configuration file `config`; empty when it cannot tell."""
    if shutil.which(command) is None:
        return set()
    try:
        result = subprocess.run([command, "--listmaps"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
    except OSError:
        return set()
    enabled = set()
    for line in result.stdout.decode("utf-8", "replace").splitlines():
        fields = line.split("\t")
        if (len(fields) >= 4 and fields[0] in ("Map", "MixedMap", "KanjiMap") and fields[2] == "enabled"
                and os.path.realpath(fields[3]) == os.path.realpath(config)):
            enabled.add(fields[1])
    return enabled


def active_lines(config):
    """The lines of an updmap.cfg that enable something."""
    try:
        text = config.read_text(encoding="utf-8", errors="replace")
    except OSError:
        return []
    return [line for line in text.splitlines() if line.strip() and not line.lstrip().startswith("#")]


def remove_user_config():
    """Takes back updmap-user's configuration that an install made, once no
    map is enabled in it any more; returns what was removed, or a reason
    it is kept."""
    config = user_config_file()
    if active_lines(config):
        return None, f"{config} enables other maps, and is kept"
    var, generated = user_generated_files()
    removed = []
    for path in [config] + generated:
        if path.is_dir() and not path.is_symlink():
            shutil.rmtree(path)
            removed.append(path)
        elif os.path.lexists(path):
            path.unlink()
            removed.append(path)
    remove_empty_directories(config.parent, config.parents[1])
    for path in generated:
        remove_empty_directories(path.parent, var)
    return removed, None


def remove_empty_directories(directory, top):
    """Removes `directory` and its parents up to `top` (itself too) while
    they are empty."""
    while directory == top or top in directory.parents:
        try:
            directory.rmdir()
        except OSError:
            return
        directory = directory.parent
