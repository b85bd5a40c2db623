"""The exit statuses of slotwright-install and InstallError, the failure
that carries one; the manual page lists them with their messages."""

import errno


PROGRAM = "slotwright-install"
VERSION = "slotwright-install 1.05"

# LaTeX reads a date at the start of a file's version: the files written
# carry the installer's own, so that a second run writes the same bytes.
FILE_VERSION = "2026/12/01 v1.05"

# The exit statuses, each with what the usage text says of it; the manual
# page lists them with their messages.
STATUSES = (
    # number  name                   meaning
    (0,  "DONE",                 "installed"),
    (1,  "USAGE",                "usage"),
    (2,  "MISSING_PROGRAM",      "a program is missing"),
    (3,  "BAD_FONT",             "a font cannot be read"),
    (4,  "NOT_ONE_FAMILY",       "not one family"),
    (5,  "BAD_ENCODINGS",        "encodings"),
    (6,  "SLOTWRIGHT_FAILED",    "slotwright failed"),
    (7,  "FONT_TOOL_FAILED",     "a font tool failed"),
    (8,  "PROOF_FAILED",         "the proof failed"),
    (9,  "CANNOT_WRITE",         "the tree cannot be written"),
    (10, "MAP_NOT_ENABLED",      "the map cannot be enabled"),
    (11, "UNSAFE_NAME",          "a name from a font cannot be made safe"),
    (12, "SHADOWS_A_FILE",       "a file of the install would shadow one TeX finds already"),
    (14, "TREE_LOCKED",          "the tree is in use by another install"),
    (15, "INSTALLED_INCOMPLETE", "installed but a later step failed"),
    (16, "TREE_UNFINISHED",      "an interrupted install cannot be undone"),
    (17, "FONT_TOO_COSTLY",      "a font asks for far more memory or time than its size can need"),
    (18, "OUT_OF_RESOURCES",     "the system's memory or open files ran out"),
    (19, "NOT_INSTALLED",        "the family to remove is not installed in the tree"),
    (20, "SYSTEM_NOT_WRITABLE",  "the system's TeX directories cannot be written"),
    (21, "REMOVED_INCOMPLETE",   "removed but a later step failed"),
    (22, "TEX_FONT_FAILED",      "a font's metrics do not fit a TFM or VF file"),
)

# The names of the table, for the code that returns and tests them.
DONE, USAGE, MISSING_PROGRAM, BAD_FONT, NOT_ONE_FAMILY, BAD_ENCODINGS, SLOTWRIGHT_FAILED, FONT_TOOL_FAILED, \
    PROOF_FAILED, CANNOT_WRITE, MAP_NOT_ENABLED, UNSAFE_NAME, SHADOWS_A_FILE, TREE_LOCKED, INSTALLED_INCOMPLETE, \
    TREE_UNFINISHED, FONT_TOO_COSTLY, OUT_OF_RESOURCES, NOT_INSTALLED, SYSTEM_NOT_WRITABLE, \
    REMOVED_INCOMPLETE, TEX_FONT_FAILED = (number for number, _, _ in STATUSES)


def statuses_text():
    """The statuses as the usage text lists them."""
    return ", ".join(f"{number} {meaning}" for number, _, meaning in STATUSES) + "; 128+N a signal N."


# The errors of what the system runs out of: memory, processes, open files.
RESOURCE_ERRORS = {errno.ENOMEM, errno.EAGAIN, errno.EMFILE, errno.ENFILE}


class InstallError(Exception):
    """A failure: a one-line message, a status, and the lines that explain it
    (a tool's command and its own error lines)."""

    def __init__(self, status, message, details=()):
        super().__init__(message)
        self.status = status
        self.message = message
        self.details = list(details)

    def __reduce__(self):
        # Sent whole from a process that converts fonts to the installer.
        return InstallError, (self.status, self.message, self.details)
