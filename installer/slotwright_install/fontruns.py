"""The programs each font needs before its TeX fonts are made, started
ahead so that they run side by side: slotwright's glyph metrics and coverage
report of a font file read without an AFM, and cfftot1's Type 1 conversion
of a CFF font (waited for only where the PFB is needed). A family of many
fonts has a few fonts' programs running at a time, not all of them."""

from .program import CoverageRun, GlyphMetricsRun
from .status import FONT_TOOL_FAILED, InstallError
from .tools import start_tool

# Fonts whose glyph metrics run ahead of the one being read (their reports
# are large: each waits to be read once its pipe is full).
AHEAD = 8
# Coverage reports started ahead (the later fonts' are run when asked for),
# and PFB conversions at most unfinished at once.
EARLY_COVERAGE = 32
PFB_RUNS = 32


class FontRuns:
    def __init__(self, slotwright, work, members, slotwright_input):
        self.slotwright, self.work, self.slotwright_input = slotwright, work, slotwright_input
        self.members = list(members)
        self.started = 0
        self.metrics_runs, self.pfb_runs, self.coverage_runs = {}, {}, {}
        self.start_ahead(AHEAD)

    def start_ahead(self, count):
        """Starts the programs of the next fonts, up to `count` fonts ahead
        of those whose metrics were read."""
        try:
            while self.started < len(self.members) and len(self.metrics_runs) < count:
                self.start(self.members[self.started])
                self.started += 1
        except BaseException:
            self.end_all()
            raise

    def start(self, member):
        member_dir = self.work / member.base
        member_dir.mkdir(exist_ok=True)
        if member.kind == "cff":
            while len(self.pfb_runs) >= PFB_RUNS:
                self.wait_oldest_font_file()
            self.pfb_runs[member.base] = start_tool(
                "cfftot1", ["cfftot1", str(member.font_path.absolute()), "made.pfb"], member_dir,
                FONT_TOOL_FAILED, f"on {member.font_path}")
        if member.afm_path is not None:
            # slotwright reads the AFM made of it, which is not yet written.
            return
        font = self.slotwright_input(member, member_dir)
        if member.kind in ("truetype", "cff", "type1"):
            self.metrics_runs[member.base] = GlyphMetricsRun(self.slotwright, font, member_dir, member.label)
        if self.started < EARLY_COVERAGE:
            try:
                self.coverage_runs[member.base] = CoverageRun(self.slotwright, font, member_dir, member.label)
            except InstallError as error:
                # Said when the report is asked for.
                self.coverage_runs[member.base] = error

    def glyph_rows(self, member):
        """slotwright's --glyph-metrics rows of the font, in glyph index
        order; None for a font read through its AFM."""
        if self.started < len(self.members) and member.base not in self.metrics_runs:
            self.start_ahead(AHEAD)
        run = self.metrics_runs.pop(member.base, None)
        try:
            return run.rows() if run is not None else None
        finally:
            self.start_ahead(AHEAD)

    def coverage_rows(self, member):
        """The rows of the font's coverage report, as coverage_report gives
        them; None where it was not started."""
        run = self.coverage_runs.pop(member.base, None)
        if isinstance(run, InstallError):
            raise run
        return run.rows() if run is not None else None

    def wait_oldest_font_file(self):
        base = next(iter(self.pfb_runs))
        run = self.pfb_runs.pop(base)
        try:
            run.result()
        except BaseException:
            run.end()
            raise

    def wait_font_files(self):
        """Starts what is left and waits for every PFB conversion;
        InstallError for the first that failed."""
        self.start_ahead(len(self.members))
        while self.pfb_runs:
            self.wait_oldest_font_file()

    def end_all(self):
        """Ends whatever still runs (an install that stopped early)."""
        runs = list(self.metrics_runs.values()) + list(self.pfb_runs.values()) + list(self.coverage_runs.values())
        for run in runs:
            if not isinstance(run, InstallError):
                run.end()
        self.metrics_runs.clear()
        self.pfb_runs.clear()
        self.coverage_runs.clear()
