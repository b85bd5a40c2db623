"""The programs each font needs before its TeX fonts are made, started for
all fonts at once so that they run side by side: slotwright's glyph metrics
of a font file read without an AFM, and cfftot1's Type 1 conversion of a
CFF font (waited for only where the PFB is needed)."""

from .program import GlyphMetricsRun
from .status import FONT_TOOL_FAILED
from .tools import start_tool


class FontRuns:
    def __init__(self, slotwright, work, members, slotwright_input):
        self.metrics_runs, self.pfb_runs = {}, {}
        try:
            for member in members:
                member_dir = work / member.base
                member_dir.mkdir(exist_ok=True)
                if member.kind == "cff":
                    self.pfb_runs[member.base] = start_tool(
                        "cfftot1", ["cfftot1", str(member.font_path.absolute()), "made.pfb"], member_dir,
                        FONT_TOOL_FAILED, f"on {member.font_path}")
                if member.afm_path is None and member.kind in ("truetype", "cff", "type1"):
                    self.metrics_runs[member.base] = GlyphMetricsRun(
                        slotwright, slotwright_input(member, member_dir), member_dir, member.label)
        except BaseException:
            self.end_all()
            raise

    def glyph_rows(self, member):
        """slotwright's --glyph-metrics rows of the font, in glyph index
        order; None for a font read through its AFM."""
        run = self.metrics_runs.pop(member.base, None)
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
        for run in list(self.metrics_runs.values()) + list(self.pfb_runs.values()):
            run.end()
        self.metrics_runs.clear()
        self.pfb_runs.clear()
