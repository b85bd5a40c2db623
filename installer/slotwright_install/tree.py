"""The TDS tree: staging, the move into place and its rollback, the lock,
the intent journal, recovery after a crash and the manifest per family."""

import contextlib
import errno
import fcntl
import hashlib
import json
import os
import re
import shlex
import shutil
import signal
import struct
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

from .embedding import manifest_entry
from .names import printable
from .sfnt import FontFormatError, SfntFont
from .status import CANNOT_WRITE, InstallError, PROGRAM, TREE_LOCKED, TREE_UNFINISHED, VERSION


# Where the files of the family FAMILY go in the TDS tree; every directory is
# the family's own, so that nothing of another family is ever touched.
TDS_DIRECTORIES = {
    "enc": "fonts/enc/dvips/{family}",
    "tfm": "fonts/tfm/public/{family}",
    "vf": "fonts/vf/public/{family}",
    "type1": "fonts/type1/public/{family}",
    "truetype": "fonts/truetype/public/{family}",
    "map": "fonts/map/pdftex/{family}",
    "latex": "tex/latex/{family}",
}


# The TDS directories above the families' own ones: an install records
# those it made, and the removal of its family removes them when empty.
TDS_PARENTS = sorted({"/".join(pattern.split("/")[:n]) for pattern in TDS_DIRECTORIES.values()
                      for n in range(1, pattern.count("/") + 1)})


def parents_made(root, relatives, old_manifest=None):
    """The TDS directories above the family's own that an install of the
    files `relatives` makes, with those its earlier install recorded as
    made and that are still there."""
    made = set(directories_to_make(root, relatives))
    recorded = (old_manifest or {}).get("directories", [])
    if isinstance(recorded, list):
        made.update(d for d in recorded if isinstance(d, str) and (root / d).is_dir())
    return sorted(made & set(TDS_PARENTS))


# The errors of writing, whichever file the system names with them (a copy
# that fills the disk names its source).
WRITE_ERRORS = (errno.ENOSPC, errno.EDQUOT, errno.EFBIG, errno.EROFS)


def write_file(path, content):
    try:
        path.parent.mkdir(parents=True, exist_ok=True)
        if isinstance(content, str):
            path.write_text(content, encoding="utf-8")
        else:
            path.write_bytes(content)
    except OSError as error:
        raise InstallError(CANNOT_WRITE, write_failure(path, error)) from None


def copy_file(source, target):
    try:
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(source, target)
    except OSError as error:
        if error.errno not in WRITE_ERRORS and error.filename == str(source) and error.filename2 is None:
            raise InstallError(CANNOT_WRITE, f"{source} cannot be read: {error.strerror}") from None
        raise InstallError(CANNOT_WRITE, write_failure(target, error)) from None


OWN_DIRECTORY = "slotwright"
JOURNAL_NAME = ".journal"
HOLDER_NAME = ".holder"
STAGING_PREFIX = ".staging-"
MANIFEST_FORMAT = 1
MAP_STATES = ("none", "user", "system")

# How long a run waits for another install into the same tree to end.
LOCK_WAIT_SECONDS = 5.0
INTERRUPTING_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


class Interrupted(BaseException):
    """SIGINT, SIGTERM or SIGHUP, raised where the program is, so that every
    clean-up on the way out runs."""

    def __init__(self, signum):
        super().__init__(signum)
        self.signum = signum


# While a block holds the signals back, a signal is only noted here.
# Once the run's outcome is known (stopped), a signal is ignored.
_held = {"depth": 0, "pending": None, "stopped": False}


def _interrupt(signum, frame):
    if _held["stopped"]:
        return
    if _held["depth"]:
        _held["pending"] = _held["pending"] or signum
        return
    raise Interrupted(signum)


def catch_signals():
    _held["stopped"] = False
    for signum in INTERRUPTING_SIGNALS:
        signal.signal(signum, _interrupt)


@contextlib.contextmanager
def signals_held():
    """Holds back SIGINT, SIGTERM and SIGHUP, so that a rollback, a commit or
    a clean-up runs to its end; a signal sent meanwhile acts right after.
    (Python runs a signal's handler between two steps of the program, so
    the handler itself must wait: blocking the signal would come too late
    for one that arrived a moment before.)"""
    _held["depth"] += 1
    try:
        yield
    finally:
        _held["depth"] -= 1
        if not _held["depth"] and _held["pending"]:
            signum, _held["pending"] = _held["pending"], None
            raise Interrupted(signum)


def stop_catching_signals():
    """On the way out a second signal only ends the run quietly: SIGINT,
    SIGTERM and SIGHUP are ignored from here."""
    _held["stopped"] = True
    for signum in INTERRUPTING_SIGNALS:
        signal.signal(signum, signal.SIG_IGN)


def test_pause(step):
    """Parks the run at a named step for the tests that interrupt it there:
    with SLOTWRIGHT_INSTALL_TEST_PAUSE=STEP the run writes its pid into the
    file SLOTWRIGHT_INSTALL_TEST_MARKER names and waits until that file is
    gone (at most a minute)."""
    if os.environ.get("SLOTWRIGHT_INSTALL_TEST_PAUSE") != step or not os.environ.get("SLOTWRIGHT_INSTALL_TEST_MARKER"):
        return
    marker = Path(os.environ["SLOTWRIGHT_INSTALL_TEST_MARKER"])
    partial = marker.with_name(marker.name + ".part")
    partial.write_text(f"{os.getpid()}\n")
    os.replace(partial, marker)
    deadline = time.monotonic() + 60
    while marker.exists() and time.monotonic() < deadline:
        time.sleep(0.02)


def write_failure(path, error):
    """One sentence on a file that cannot be written, naming it."""
    reasons = {errno.ENOSPC: "the disk is full", errno.EDQUOT: "the disk quota is used up",
               errno.EFBIG: "the file size limit is reached", errno.EROFS: "the file system is read-only"}
    reason = reasons.get(error.errno)
    detail = error.strerror or str(error)
    return f"{path} cannot be written: {reason} ({detail})" if reason else f"{path} cannot be written: {detail}"


def not_a_directory(root):
    """The first part of the path `root` that exists and is not a directory,
    or None."""
    for candidate in [root] + list(root.parents):
        if candidate.exists() or candidate.is_symlink():
            return None if candidate.is_dir() else candidate
    return None


def file_sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as stream:
        for block in iter(lambda: stream.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def sync_directory(path):
    try:
        fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY)
    except OSError:
        return
    try:
        os.fsync(fd)
    except OSError:
        pass
    finally:
        os.close(fd)


def copy_durably(source, target):
    """Copies a file to a new name and syncs it, so that after a power cut
    the journal never names a file whose bytes were lost."""
    target.parent.mkdir(parents=True, exist_ok=True)
    with open(source, "rb") as reading, open(target, "xb") as writing:
        shutil.copyfileobj(reading, writing, 1 << 20)
        writing.flush()
        os.fsync(writing.fileno())


# Staged files synced at once, each open until then, by so many threads
# (a sync waits for the disk: the more at once, the fewer waits).
SYNC_BATCH = 64
SYNC_THREADS = 16


def stage_file(source_tree, staged, relative, manifest_relative, manifest, root):
    """The new file `relative` written into `staged` (the manifest from its
    text), flushed but not yet synced: its open stream."""
    target = staged / relative
    try:
        target.parent.mkdir(parents=True, exist_ok=True)
        stream = open(target, "xb")
        try:
            if relative == manifest_relative:
                stream.write(manifest.encode("utf-8"))
            else:
                with open(source_tree / relative, "rb") as reading:
                    shutil.copyfileobj(reading, stream, 1 << 20)
            stream.flush()
        except BaseException:
            stream.close()
            raise
    except OSError as error:
        raise InstallError(CANNOT_WRITE, write_failure(root / relative, error)) from None
    return stream


def sync_staged(batch, root, pool=None):
    """Syncs the staged files of `batch` ([(relative, open stream)]) side by
    side and closes them; the first that fails in their order is named.
    pool: the threads to sync with, else threads of its own."""
    if pool is None:
        from concurrent.futures import ThreadPoolExecutor
        with ThreadPoolExecutor(max_workers=SYNC_THREADS) as own:
            return sync_staged(batch, root, own)
    syncs = []
    for _, stream in batch:
        try:
            syncs.append(pool.submit(os.fsync, stream.fileno()))
        except RuntimeError:
            break   # no thread can be started (memory runs short): the rest one by one
    for synced in syncs:
        try:
            synced.result()
        except OSError:
            pass    # named below, in the batch's order
    try:
        for index, (relative, stream) in enumerate(batch):
            try:
                if index < len(syncs):
                    syncs[index].result()
                else:
                    os.fsync(stream.fileno())
            except OSError as error:
                raise InstallError(CANNOT_WRITE, write_failure(root / relative, error)) from None
    finally:
        for _, stream in batch:
            stream.close()
        batch.clear()


def write_atomically(path, text):
    """Writes a file through a synced temporary file beside it and a rename:
    a reader finds the old text or the new one (the tree's lock held)."""
    path.parent.mkdir(parents=True, exist_ok=True)
    temporary = path.with_name(f".{path.name}.new")
    try:
        with open(temporary, "w", encoding="utf-8") as stream:
            stream.write(text)
            stream.flush()
            os.fsync(stream.fileno())
        os.replace(temporary, path)
    except BaseException:
        with signals_held():
            try:
                temporary.unlink()
            except OSError:
                pass
        raise
    sync_directory(path.parent)


def family_owns(family, relative):
    """Whether a path read from a manifest or a journal is one of the
    family's own (its TDS directories or its manifest): nothing else is
    ever removed or moved on the word of such a file."""
    if not isinstance(relative, str) or not relative or "\\" in relative or "\0" in relative:
        return False
    parts = relative.split("/")
    if relative.startswith("/") or any(part in ("", ".", "..") for part in parts):
        return False
    if relative == f"{OWN_DIRECTORY}/{family}.json":
        return True
    return any(relative.startswith(pattern.format(family=family) + "/") for pattern in TDS_DIRECTORIES.values())


class TreeLock:
    """One install at a time in a tree: an exclusive flock on the tree's
    root directory (the kernel drops it when its holder ends, however it
    ends, so a crashed run never blocks the next one), and beside it a note
    of the holder's pid and command for the message of a run that waits in
    vain. The root is made when missing."""

    def __init__(self, root, wait=None):
        self.root = root
        self.wait = LOCK_WAIT_SECONDS if wait is None else wait
        self.fd = None
        self.made = []
        self.note = root / OWN_DIRECTORY / HOLDER_NAME

    def __enter__(self):
        try:
            self.make_directories()
            while True:
                fd = self.wait_for_lock()
                # A failed run that made the root removes it when it ends:
                # a lock taken on the removed directory is no lock.
                try:
                    if os.fstat(fd).st_ino == os.stat(self.root).st_ino:
                        break
                except FileNotFoundError:
                    pass
                os.close(fd)
                self.make_directories()
        except OSError as error:
            self.remove_directories()
            raise InstallError(CANNOT_WRITE, write_failure(error.filename or self.root, error)) from None
        except BaseException:
            self.remove_directories()
            raise
        try:
            with signals_held():
                self.fd = fd
                try:
                    write_atomically(self.note, f"{os.getpid()}\n{printable(command_line())}\n")
                except OSError:
                    pass  # only the message of a waiting run needs it
        except BaseException:
            # A signal held back while the note was written acts here, where
            # no with-block will call __exit__.
            self.release()
            raise
        return self

    def make_directories(self):
        for directory in reversed([self.root / OWN_DIRECTORY, self.root] + list(self.root.parents)):
            if not directory.is_dir():
                try:
                    directory.mkdir()
                    self.made.append(directory)
                except FileExistsError:
                    pass

    def remove_directories(self):
        # What a run made to hold its lock goes when nothing else is in it.
        for directory in reversed(self.made):
            try:
                directory.rmdir()
            except OSError:
                break
        self.made = []

    def wait_for_lock(self):
        fd = os.open(self.root, os.O_RDONLY | os.O_DIRECTORY)
        deadline = time.monotonic() + self.wait
        try:
            while True:
                try:
                    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                    return fd
                except BlockingIOError:
                    if time.monotonic() >= deadline:
                        raise InstallError(TREE_LOCKED, f"{self.root} is in use by another install ({self.holder()}); "
                                           f"waited {self.wait:g} s: run again when it has ended") from None
                    time.sleep(0.05)
                except OSError as error:
                    raise InstallError(TREE_LOCKED, f"{self.root} cannot be locked: {error.strerror}") from None
        except BaseException:
            os.close(fd)
            raise

    def holder(self):
        try:
            pid, command = (self.note.read_text(encoding="utf-8").splitlines() + ["", ""])[:2]
        except OSError:
            return "its pid is not known"
        return f"pid {printable(pid, 20)}: {printable(command)}" if pid else "its pid is not known"

    def __exit__(self, *exc):
        try:
            with signals_held():
                self.release()
        finally:
            # A signal that came before the hold began cut the first short.
            self.release()
        return False

    def release(self):
        if self.fd is None:
            return
        try:
            self.note.unlink()
        except OSError:
            pass
        self.remove_directories()
        os.close(self.fd)
        self.fd = None


def command_line():
    return " ".join([PROGRAM] + [shlex.quote(a) for a in sys.argv[1:]])


def manifest_path(root, family):
    return root / OWN_DIRECTORY / f"{family}.json"


@dataclass
class OldInstall:
    """What a tree holds of a family before a new install: the files its
    manifest lists (path -> SHA-256), or, without a readable manifest, the
    files found in the family's directories, none of which is removed."""
    manifest: dict = None
    files: dict = field(default_factory=dict)
    found: list = field(default_factory=list)
    note: str = ""

    @property
    def map_state(self):
        return (self.manifest or {}).get("map", "none")


def read_old_install(root, family):
    path = manifest_path(root, family)
    found = sorted(str(p.relative_to(root)) for pattern in TDS_DIRECTORIES.values()
                   for p in (root / pattern.format(family=family)).rglob("*") if p.is_file() or p.is_symlink())
    try:
        text = path.read_text(encoding="utf-8")
    except FileNotFoundError:
        note = (f"{root} holds {len(found)} file{'s' if len(found) != 1 else ''} of {family} and no manifest "
                "(an install by an earlier version or by hand): files this install does not write are kept"
                if found else "")
        return OldInstall(None, {}, found, note)
    except (OSError, UnicodeDecodeError) as error:
        return OldInstall(None, {}, found, f"{path} cannot be read ({getattr(error, 'strerror', None) or error}): "
                          "files this install does not write are kept")
    try:
        manifest = json.loads(text)
        files = manifest["files"]
        valid = (manifest.get("family") == family and isinstance(files, dict)
                 and all(isinstance(v, str) for v in files.values()))
    except (ValueError, KeyError, TypeError, AttributeError):
        valid = False
    if not valid:
        return OldInstall(None, {}, found, f"{path} is not a manifest of {family}: files this install does not "
                          "write are kept")
    owned = {relative: digest for relative, digest in files.items() if family_owns(family, relative)}
    return OldInstall(manifest, owned, found, "")


@dataclass
class TreePlan:
    """The files an install writes and removes, and those it keeps."""
    install: list                                       # relative paths, the manifest last
    remove: list = field(default_factory=list)          # files of the old manifest no longer written
    kept_foreign: list = field(default_factory=list)    # in the family's directories, not the installer's
    kept_changed: list = field(default_factory=list)    # the installer's, but changed since
    replaced_foreign: list = field(default_factory=list)  # not the installer's, and written anew


def plan_tree_update(root, family, new_files, old):
    """Which files go: only those the old manifest lists, still as it
    recorded them, that the new install does not write again."""
    plan = TreePlan(sorted(new_files) + [f"{OWN_DIRECTORY}/{family}.json"])
    for relative in plan.install:
        if (root / relative).is_dir() and not (root / relative).is_symlink():
            raise InstallError(CANNOT_WRITE, f"{root / relative} cannot be written: a directory of that name is "
                               "in the way")
    for relative in old.found:
        if relative in new_files:
            if relative not in old.files:
                plan.replaced_foreign.append(relative)
            continue
        sort_old_file(root, relative, old, plan)
    return plan


def sort_old_file(root, relative, old, plan):
    """A file found in the family's directories that nothing new replaces:
    removed only when the manifest lists it and it is still as written;
    kept, and named, otherwise."""
    if relative not in old.files:
        plan.kept_foreign.append(relative)
        return
    path = root / relative
    try:
        same = path.is_file() and not path.is_symlink() and file_sha256(path) == old.files[relative]
    except OSError:
        same = False
    (plan.remove if same else plan.kept_changed).append(relative)


def lexists(path):
    return os.path.lexists(path)


def undo_move(root, journal):
    """Puts back every file the move replaced or removed and takes out every
    file it added; safe to run again after a crash in the middle of it."""
    staging = root / OWN_DIRECTORY / journal["staging"]
    for entry in journal["install"]:
        target, new, old = root / entry["path"], staging / "new" / entry["path"], staging / "old" / entry["path"]
        if entry["existed"]:
            if lexists(old):
                os.replace(old, target)
        elif not lexists(new) and lexists(target):
            os.unlink(target)
    for relative in journal["remove"]:
        old = staging / "old" / relative
        if lexists(old):
            os.replace(old, root / relative)
    for relative in reversed(journal["created"]):
        try:
            (root / relative).rmdir()
        except OSError:
            pass
    for directory in {(root / entry["path"]).parent for entry in journal["install"]}:
        sync_directory(directory)


def finish_move(root, journal):
    """After the commit: the staging directory, the family's directories
    left empty and the journal go."""
    shutil.rmtree(root / OWN_DIRECTORY / journal["staging"], ignore_errors=True)
    for relative in journal["remove"]:
        directory = (root / relative).parent
        while directory != root and family_owns(journal["family"], str(directory.relative_to(root)) + "/x"):
            try:
                directory.rmdir()
            except OSError:
                break
            directory = directory.parent
    journal_path = root / OWN_DIRECTORY / JOURNAL_NAME
    try:
        journal_path.unlink()
    except FileNotFoundError:
        pass
    sync_directory(journal_path.parent)


def read_journal(root):
    """The journal of an interrupted move, or None; checked so that it
    moves nothing outside the family's own files."""
    path = root / OWN_DIRECTORY / JOURNAL_NAME
    try:
        text = path.read_text(encoding="utf-8")
    except FileNotFoundError:
        return None
    except (OSError, UnicodeDecodeError) as error:
        raise InstallError(TREE_UNFINISHED, f"an interrupted install left {root} unfinished: its journal {path} "
                           f"cannot be read ({getattr(error, 'strerror', None) or error})") from None
    try:
        journal = json.loads(text)
        family = journal["family"]
        valid = (isinstance(family, str) and re.fullmatch(r"[a-z0-9-]+", family) is not None
                 and journal["state"] in ("moving", "committed")
                 and journal["staging"] == STAGING_PREFIX + family
                 and all(family_owns(family, e["path"]) and isinstance(e["existed"], bool) for e in journal["install"])
                 and all(family_owns(family, r) for r in journal["remove"])
                 and all(isinstance(r, str) and ".." not in r.split("/") and not r.startswith("/")
                         for r in journal["created"]))
    except (ValueError, KeyError, TypeError, AttributeError):
        valid = False
    if not valid:
        raise InstallError(TREE_UNFINISHED, f"an interrupted install left {root} unfinished: {path} is not a "
                           "journal this installer wrote; check the tree, then remove the journal")
    return journal


def recover_tree(root):
    """Undoes a move that a crash interrupted before its commit, or finishes
    one interrupted after it; removes what a run killed before its journal
    was written left behind. Returns what was done, or None. The tree's
    lock must be held."""
    own = root / OWN_DIRECTORY
    journal = read_journal(root)
    with signals_held():
        done = None
        if journal is not None:
            try:
                if journal["state"] == "moving":
                    undo_move(root, journal)
                    done = f"an install of {journal['family']} into {root} was interrupted; it is undone"
                else:
                    done = (f"an install of {journal['family']} into {root} was interrupted after it was complete; "
                            "it is finished")
                finish_move(root, {**journal, "remove": [] if journal["state"] == "moving" else journal["remove"]})
            except OSError as error:
                raise InstallError(TREE_UNFINISHED, f"an interrupted install left {root} unfinished: the install of "
                                   f"{journal['family']} cannot be "
                                   f"{'undone' if journal['state'] == 'moving' else 'finished'} "
                                   f"({write_failure(error.filename, error)}); the journal is kept") from None
        if own.is_dir():
            for leftover in own.iterdir():
                if leftover.name.startswith(STAGING_PREFIX):
                    shutil.rmtree(leftover, ignore_errors=True)
                elif leftover.name.startswith(".") and leftover.name.endswith(".new"):
                    leftover.unlink()
    return done


def directories_to_make(root, relatives):
    """The directories missing for the files, parents first, relative."""
    missing = []
    for relative in relatives:
        for parent in reversed(list(Path(relative).parents)[:-1]):
            name = str(parent)
            if name not in missing and not (root / parent).is_dir():
                missing.append(name)
    return missing


def replace_family_files(root, family, source_tree, manifest, plan, on_commit=None):
    """Moves the files of `plan.install` from source_tree (the manifest's
    text given apart) into the tree and removes those of `plan.remove`, all
    or nothing: the new files are first copied into a staging directory on
    the tree's file system, a journal is written, then each step is a
    rename. Any exception or signal before the commit undoes the steps done;
    after SIGKILL or a power cut the next run does (recover_tree). on_commit
    is called at the commit, with the signals held. The tree's lock must be
    held."""
    own = root / OWN_DIRECTORY
    staging = own / (STAGING_PREFIX + family)
    journal_path = own / JOURNAL_NAME
    manifest_relative = f"{OWN_DIRECTORY}/{family}.json"
    journal = {"family": family, "staging": staging.name, "state": "moving", "remove": plan.remove,
               "install": [{"path": r, "existed": lexists(root / r)} for r in plan.install],
               "created": directories_to_make(root, plan.install)}
    started = False
    try:
        with signals_held():
            staging.mkdir()

        # Copied one by one, synced side by side: the time is the disk's,
        # and a sync waits as long for a batch of files as for one. Every
        # file is synced before the journal names it.
        batch = []
        from concurrent.futures import ThreadPoolExecutor
        try:
            with ThreadPoolExecutor(max_workers=SYNC_THREADS) as pool:
                for relative in plan.install:
                    batch.append((relative, stage_file(source_tree, staging / "new", relative, manifest_relative,
                                                       manifest, root)))
                    if len(batch) == SYNC_BATCH:
                        sync_staged(batch, root, pool)
                        batch = []
                sync_staged(batch, root, pool)
        finally:
            for _, stream in batch:
                stream.close()
        test_pause("staged")
        started = True
        try:
            write_atomically(journal_path, json.dumps(journal, indent=1) + "\n")
        except OSError as error:
            raise InstallError(CANNOT_WRITE, write_failure(journal_path, error)) from None
        touched = {staging / "old"}
        for relative in journal["created"]:
            try:
                (root / relative).mkdir()
            except FileExistsError:
                raise InstallError(CANNOT_WRITE, f"{root / relative} cannot be made: a file of that name is in "
                                   "the way") from None
            except OSError as error:
                raise InstallError(CANNOT_WRITE, write_failure(root / relative, error)) from None
        for number, entry in enumerate(journal["install"]):
            target, new, old = root / entry["path"], staging / "new" / entry["path"], staging / "old" / entry["path"]
            try:
                if entry["existed"]:
                    old.parent.mkdir(parents=True, exist_ok=True)
                    os.rename(target, old)
                    touched.add(old.parent)
                os.rename(new, target)
            except OSError as error:
                raise InstallError(CANNOT_WRITE, write_failure(target, error)) from None
            touched.add(target.parent)
            if number == 0:
                test_pause("moving")
        for relative in plan.remove:
            old = staging / "old" / relative
            try:
                old.parent.mkdir(parents=True, exist_ok=True)
                os.rename(root / relative, old)
            except OSError as error:
                raise InstallError(CANNOT_WRITE, f"{root / relative} cannot be removed: {error.strerror}") from None
            touched.update((old.parent, (root / relative).parent))
        for directory in touched:
            sync_directory(directory)
        with signals_held():
            try:
                write_atomically(journal_path, json.dumps({**journal, "state": "committed"}, indent=1) + "\n")
            except OSError as error:
                raise InstallError(CANNOT_WRITE, write_failure(journal_path, error)) from None
            started = False
            if on_commit is not None:
                on_commit()
    except BaseException:
        with signals_held():
            try:
                if started:
                    undo_move(root, journal)
                finish_move(root, {**journal, "remove": []})
            except OSError as error:
                raise InstallError(TREE_UNFINISHED, f"a failed install left {root} unfinished: the move of {family} "
                                   f"cannot be undone ({write_failure(error.filename, error)}); the next run of "
                                   f"{PROGRAM} into {root} undoes it") from None
        raise
    try:
        test_pause("committed")
    finally:
        with signals_held():
            try:
                finish_move(root, journal)
            except OSError:
                pass  # the tree is the new one; the next run clears what is left


def font_version(member):
    """A font's version: name ID 5 of a TrueType or OpenType font, else the
    AFM's Version."""
    if member.kind in ("truetype", "cff") and member.font_path is not None:
        try:
            version = SfntFont(member.font_path.read_bytes()).names().get(5, "")
            if version:
                return printable(version)
        except (OSError, FontFormatError, struct.error, IndexError, ValueError):
            pass
    for line in member.afm_text.splitlines():
        if line.startswith("StartCharMetrics"):
            break
        if line.startswith("Version "):
            return printable(line[8:].strip())
    return printable(member.header.get("Version", ""))


def manifest_text(family, encodings, files, map_state, user_config=None, directories=None):
    """The family's manifest: the same fonts and files give the same bytes.
    user_config: with the map enabled by updmap-user, whether the install
    "created" its configuration or "found" it. directories: the TDS
    directories above the family's own that its installs made."""
    fonts = []
    for member in family.members:
        source = member.font_path or member.afm_path
        entry = {"name": printable(member.label), "series": member.series, "shape": member.shape,
                 "file": str(source.absolute()), "sha256": file_sha256(source), "version": font_version(member)}
        if member.font_path is not None and member.afm_path is not None:
            entry["afm"], entry["afm_sha256"] = str(member.afm_path.absolute()), file_sha256(member.afm_path)
        if member.stand_ins:
            # The encodings whose script the font lacks, and the shape the
            # .fd takes there instead.
            entry["ssub"] = {encoding: "/".join(target) for encoding, target in sorted(member.stand_ins.items())}
        patched = manifest_entry(member, TDS_DIRECTORIES["truetype"].format(family=family.name))
        if patched is not None:
            entry["installed_as_copy"] = patched
        fonts.append(entry)
    manifest = {"format": MANIFEST_FORMAT, "installer": VERSION, "family": family.name, "fonts": fonts,
                "encodings": list(encodings), "files": dict(sorted(files.items())), "map": map_state}
    if user_config is not None:
        manifest["user_config"] = user_config
    if directories is not None:
        manifest["directories"] = list(directories)
    return json.dumps(manifest, indent=1, ensure_ascii=True) + "\n"
