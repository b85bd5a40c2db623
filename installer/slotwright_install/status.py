"""The exit statuses of slotwright-install and InstallError, the failure
that carries one; the manual page lists them with their messages."""

import errno


PROGRAM = "slotwright-install"


VERSION = "slotwright-install 1.05"


# LaTeX reads a date at the start of a file's version: the files written
# carry the installer's own, so that a second run writes the same bytes.
FILE_VERSION = "2026/12/01 v1.05"


# Exit statuses; the manual page lists them with their messages.
DONE = 0


USAGE = 1


MISSING_PROGRAM = 2


BAD_FONT = 3


NOT_ONE_FAMILY = 4


BAD_ENCODINGS = 5


SLOTWRIGHT_FAILED = 6


FONT_TOOL_FAILED = 7


PROOF_FAILED = 8


CANNOT_WRITE = 9


MAP_NOT_ENABLED = 10


UNSAFE_NAME = 11


SHADOWS_A_FILE = 12


TREE_LOCKED = 14


INSTALLED_INCOMPLETE = 15


TREE_UNFINISHED = 16


# A font whose tables ask for far more memory or work than its size can need.
FONT_TOO_COSTLY = 17


# The system's memory, open files or processes ran out.
OUT_OF_RESOURCES = 18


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
