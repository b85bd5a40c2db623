"""The command line and its options, and main: every failure a one-line
message and a numbered status."""

import argparse
import os
import signal
import sys

from .encodings import DEFAULT_THRESHOLD
from .install import Installer, Options, say, target_tree
from .lifecycle import Remover, list_families
from .status import DONE, InstallError, OUT_OF_RESOURCES, PROGRAM, RESOURCE_ERRORS, USAGE, VERSION, statuses_text
from .tree import Interrupted, catch_signals, stop_catching_signals
from .variants import FEATURE_CHOICES, NO_FEATURES, WANTED_FEATURES, parse_feature_list


class ArgumentParser(argparse.ArgumentParser):
    def error(self, message):
        raise InstallError(USAGE, f"{message} (see {PROGRAM} --help)")


def parse_arguments(argv):
    parser = ArgumentParser(
        prog=PROGRAM, add_help=False,
        usage=f"{PROGRAM} [options] FONTFILE...\n       {PROGRAM} --list [--texmf DIR | --user | --system]\n"
              f"       {PROGRAM} --remove FAMILY [--dry-run] [--texmf DIR | --user | --system]",
        description="Installs the fonts of one family for pdfLaTeX: encoding files, TeX font metrics and "
                    "virtual fonts, a pdfTeX map file, .fd files and a .sty file, in a TDS tree.",
        epilog="FONTFILE: .pfb, .pfa or .t1 (Type 1, with its .afm beside it or given), .ttf, .otf, or an .afm "
               "alone (metrics only). Exit status: " + statuses_text())
    parser.add_argument("fonts", nargs="*", metavar="FONTFILE")
    parser.add_argument("-e", "--encodings", action="append", metavar="LIST",
                        help="the encodings, such as T1,TS1,T2A (default: every TeX encoding the fonts fill to "
                             "the threshold)")
    parser.add_argument("--features", action="append", metavar="LIST",
                        help="the typographic variants to make, of " + ", ".join(FEATURE_CHOICES)
                             + f"; {NO_FEATURES} for no variant (default: " + ",".join(WANTED_FEATURES) + ")")
    parser.add_argument("-t", "--threshold", type=float, default=DEFAULT_THRESHOLD, metavar="PERCENT",
                        help=f"the share of an encoding's slots the regular font must fill with its own glyphs for "
                             f"the encoding to be chosen (default {DEFAULT_THRESHOLD:g})")
    parser.add_argument("-f", "--family", metavar="NAME", help="the family's name (default: from the fonts)")
    parser.add_argument("--series", action="append", default=[], metavar="FONT=SERIES",
                        help="the NFSS series of one font (FONT: its file name without suffix or PostScript name)")
    parser.add_argument("--shape", action="append", default=[], metavar="FONT=SHAPE",
                        help="the NFSS shape of one font")
    parser.add_argument("--texmf", metavar="DIR", help="the TDS tree (default ./texmf)")
    parser.add_argument("--user", action="store_true",
                        help="install into TEXMFHOME and enable the map with updmap-user")
    parser.add_argument("--system", action="store_true",
                        help="install into TEXMFLOCAL and enable the map with updmap-sys (for every user)")
    parser.add_argument("-n", "--dry-run", action="store_true",
                        help="say which fonts form the family, which encodings would be chosen and why, and which "
                             "files would be written where; write nothing")
    parser.add_argument("--list", action="store_true",
                        help="list the families this installer put into the tree, from their manifests")
    parser.add_argument("--remove", metavar="FAMILY",
                        help="remove the files of FAMILY that its manifest lists, and disable its map")
    parser.add_argument("--proof", action="store_true",
                        help="also typeset every encoding and shape in DIR/../FAMILY-proof.pdf")
    parser.add_argument("-j", "--jobs", metavar="N", type=int, default=None,
                        help="the fonts read and converted in N processes at once (default: one per processor "
                        "this process may use)")
    parser.add_argument("-k", "--keep", action="store_true", help="keep the scratch directory and say where")
    parser.add_argument("-h", "--help", action="store_true", help="show this text")
    parser.add_argument("-V", "--version", action="store_true", help="show the version")
    arguments = parser.parse_args(argv)
    if arguments.help:
        say(parser.format_help().rstrip("\n"))
        return None
    if arguments.version:
        say(VERSION)
        return None
    trees = [name for name, given in (("--texmf", arguments.texmf is not None), ("--user", arguments.user),
                                      ("--system", arguments.system)) if given]
    if len(trees) > 1:
        raise InstallError(USAGE, f"{' and '.join(trees)} exclude each other")
    if arguments.list and arguments.remove is not None:
        raise InstallError(USAGE, "--list and --remove exclude each other")
    action = "--list" if arguments.list else "--remove" if arguments.remove is not None else None
    if action and arguments.fonts:
        raise InstallError(USAGE, f"{action} takes no font files")
    if arguments.list and arguments.dry_run:
        raise InstallError(USAGE, "--list and --dry-run exclude each other (--list writes nothing)")
    if not arguments.fonts and not action:
        raise InstallError(USAGE, f"no font files given (see {PROGRAM} --help)")
    if arguments.texmf == "":
        raise InstallError(USAGE, "--texmf is empty: give the tree's directory (--texmf . for this one)")
    if arguments.jobs is not None and arguments.jobs < 1:
        raise InstallError(USAGE, f"-j {arguments.jobs}: the number of processes is at least 1")
    if not 0 < arguments.threshold <= 100:
        raise InstallError(USAGE, f"--threshold {arguments.threshold:g}: a percentage above 0, at most 100")
    try:
        features = WANTED_FEATURES if arguments.features is None else parse_feature_list(arguments.features)
    except ValueError as error:
        raise InstallError(USAGE, f"--features: {error}") from None
    return Options(arguments.fonts, arguments.encodings, arguments.threshold, arguments.family,
                   arguments.series, arguments.shape, arguments.texmf or "texmf", arguments.user, arguments.proof,
                   arguments.keep, arguments.jobs or len(os.sched_getaffinity(0)), arguments.system,
                   arguments.dry_run, arguments.list, arguments.remove, features)


def main(argv):
    """The run, with SIGINT, SIGTERM and SIGHUP caught; one that comes on the
    way out, before they are let go, ends it as if it came a moment sooner."""
    catch_signals()
    started = []
    try:
        return install(argv, started)
    except (Interrupted, KeyboardInterrupt) as caught:
        return interrupted(caught, started[0] if started else None)
    finally:
        stop_catching_signals()


def interrupted(caught, installer):
    stop_catching_signals()
    signum = getattr(caught, "signum", signal.SIGINT)
    print(f"{PROGRAM}: interrupted by {signal.Signals(signum).name}; {state_left(installer)}", file=sys.stderr)
    return 128 + signum


def install(argv, started):
    installer = None
    try:
        options = parse_arguments(argv)
        if options is None:
            return DONE
        if options.list:
            return list_families(target_tree(options), say)
        if options.remove is not None:
            installer = Remover(options, say, target_tree(options), options.system)
            started.append(installer)
            return installer.run()
        installer = Installer(options)
        started.append(installer)
        return installer.run()
    except InstallError as error:
        stop_catching_signals()
        print(f"{PROGRAM}: {error.message}", file=sys.stderr)
        for line in error.details:
            print(f"  {line}", file=sys.stderr)
        return error.status
    except (Interrupted, KeyboardInterrupt) as caught:
        return interrupted(caught, installer)
    except (MemoryError, RecursionError):
        stop_catching_signals()
        print(f"{PROGRAM}: out of memory; {state_left(installer)}", file=sys.stderr)
        return OUT_OF_RESOURCES
    except OSError as error:
        if error.errno not in RESOURCE_ERRORS:
            raise
        stop_catching_signals()
        print(f"{PROGRAM}: {error.strerror}{f' ({error.filename})' if error.filename else ''}; "
              f"{state_left(installer)}", file=sys.stderr)
        return OUT_OF_RESOURCES
    finally:
        stop_catching_signals()


def state_left(installer):
    """What a run that was cut short left: the tree is the old one or the new one."""
    return installer.after_interrupt() if installer is not None else "nothing is installed"

