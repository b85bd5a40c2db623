"""The programs each font needs before its TeX fonts are made, started for
all fonts at once so that they run side by side: slotwright's glyph metrics
and coverage report of a font file read without an AFM, and cfftot1's
Type 1 conversion of a CFF font (waited for only where the PFB is
needed)."""

from .program import CoverageRun, GlyphMetricsRun
from .status import InstallError
from .status import FONT_TOOL_FAILED
from .tools import start_tool


class FontRuns:
    def __init__(self, slotwright, work, members, slotwright_input):
        self.metrics_runs, self.pfb_runs, self.coverage_runs = {}, {}, {}
        try:
            for member in members:
                member_dir = work / member.base
                member_dir.mkdir(exist_ok=True)
                if member.kind == "cff":
                    self.pfb_runs[member.base] = start_tool(
                        "cfftot1", ["cfftot1", str(member.font_path.absolute()), "made.pfb"], member_dir,
                        FONT_TOOL_FAILED, f"on {member.font_path}")
                if member.afm_path is not None:
                    # slotwright reads the AFM made of it, which is not yet written.
                    continue
                font = slotwright_input(member, member_dir)
                if member.kind in ("truetype", "cff", "type1"):
                    self.metrics_runs[member.base] = GlyphMetricsRun(slotwright, font, member_dir, member.label)
                try:
                    self.coverage_runs[member.base] = CoverageRun(slotwright, font, member_dir, member.label)
                except InstallError as error:
                    # Said when the report is asked for.
                    self.coverage_runs[member.base] = error
        except BaseException:
            self.end_all()
            raise

    def glyph_rows(self, member):
        """slotwright's --glyph-metrics rows of the font, in glyph index
        order; None for a font read through its AFM."""
        run = self.metrics_runs.pop(member.base, None)
        return run.rows() if run is not None else None

    def coverage_rows(self, member):
        """The rows of the font's coverage report, as coverage_report gives
        them; None where it was not started."""
        run = self.coverage_runs.pop(member.base, None)
        if isinstance(run, InstallError):
            raise run
        return run.rows() if run is not None else None

    def wait_font_files(self):
        """Waits for every PFB conversion; InstallError for the first that
        failed."""
        while self.pfb_runs:
            base = next(iter(self.pfb_runs))
            self.pfb_runs[base].result()
            del self.pfb_runs[base]

    def end_all(self):
        """Ends whatever still runs (an install that stopped early)."""
        runs = list(self.metrics_runs.values()) + list(self.pfb_runs.values()) + list(self.coverage_runs.values())
        for run in runs:
            if not isinstance(run, InstallError):
                run.end()
        self.metrics_runs.clear()
        self.pfb_runs.clear()
        self.coverage_runs.clear()
