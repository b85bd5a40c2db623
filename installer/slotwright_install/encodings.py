"""The encoding choice: the -e list in slotwright's spelling, or the
encodings a font covers well enough by slotwright's coverage report."""


from .status import BAD_ENCODINGS, InstallError


# The code pages among slotwright's encodings: LaTeX has no font encoding of
# that name, so they are never installed.
CODE_PAGES = ("KOI8-R", "CP850", "CP866", "CP1251", "MACCYR", "ISO1", "ISO5", "ISO15", "IBMPC")
DEFAULT_THRESHOLD = 90.0


def parse_encoding_list(texts, known):
    """The encodings of -e options, in slotwright's spelling, each once."""
    result = []
    for text in texts:
        for item in text.split(","):
            item = item.strip().upper()
            if not item:
                continue
            if item in CODE_PAGES:
                raise InstallError(BAD_ENCODINGS, f"{item} is a code page, not a TeX font encoding: "
                                   "LaTeX has no font encoding of that name")
            if item not in known:
                raise InstallError(BAD_ENCODINGS, f"unknown encoding {item}; the TeX encodings are "
                                   + ", ".join(e for e in known if e not in CODE_PAGES))
            if item not in result:
                result.append(item)
    if not result:
        raise InstallError(BAD_ENCODINGS, "-e names no encoding")
    return result
