"""The proof document: a sample of the family in every series, shape and
encoding installed, compiled by pdfLaTeX."""


from .latex import shape_order
from .names import shown_text


SAMPLES = {
    "latin": ("Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich. "
              "Voix ambiguë d’un cœur qui, au zéphyr, préfère les jattes de kiwis. "
              "Příliš žluťoučký kůň úpěl ďábelské ódy. "
              "Ligatures: office, fine, flow, affine, baffle; dashes -- and ---; <<guillemets>>."),
    "ascii": ("The quick brown fox jumps over the lazy dog. "
              "Ligatures: office, fine, flow, affine, baffle; dashes -- and ---."),
    "cyrillic": "Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация -- южных губерний.",
    "greek": "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.",
    "polish": "Zażółć gęślą jaźń. Pchnąć w tę łódź jeża lub ośm skrzyń fig.",
    "czech": "Příliš žluťoučký kůň úpěl ďábelské ódy.",
}


ENCODING_SAMPLES = {
    "T1": "latin", "OT1": "ascii", "OT1TT": "ascii", "LY1": "latin", "T5": "ascii",
    "T2A": "cyrillic", "T2B": "cyrillic", "T2C": "cyrillic", "X2": "cyrillic",
    "LGR": "greek", "OT4": "polish", "IL2": "czech", "LO1": "ascii",
}


def proof_text(family, encodings):
    """A pdfLaTeX document that shows every installed encoding and shape: a
    sample in the script of the encoding, and the table of all 256 slots."""
    default = "T1" if "T1" in encodings else encodings[-1]
    order = [e for e in encodings if e != default] + [default]
    lines = ["\\documentclass[10pt]{article}",
             f"\\usepackage[{','.join(order)}]{{fontenc}}",
             f"\\usepackage{{{family.name}}}",
             "\\pdfgentounicode=1 \\input glyphtounicode",
             "\\setlength\\parindent{0pt}\\setlength\\parskip{4pt}",
             "\\begin{document}",
             f"\\fontfamily{{{family.name}}}\\selectfont",
             f"{{\\Large {shown_text(family.display)}}} (LaTeX family \\texttt{{{family.name}}}), "
             f"{len(family.members)} font{'s' if len(family.members) != 1 else ''} in {', '.join(encodings)}\\par"]
    for number, encoding in enumerate(encodings):
        sample = SAMPLES.get(ENCODING_SAMPLES.get(encoding, ""), None)
        # The first encoding begins below the title, each other one on a page of its own.
        if number:
            lines.append("\\clearpage")
        lines.append(f"{{\\fontencoding{{T1}}\\fontfamily{{{family.name}}}\\selectfont\\large Encoding {encoding}}}\\par")
        for (series, shape), members in sorted(family.shapes().items(), key=lambda item: shape_order(item[0])):
            # A shape whose fonts lack the encoding's script shows the one standing in.
            stand_in = members[0].stand_ins.get(encoding) if all(encoding in m.stand_ins for m in members) else None
            instead = f" (lacks {encoding}: ssub {stand_in[0]}/{stand_in[1]})" if stand_in else ""
            lines.append(f"{{\\fontencoding{{{default}}}\\selectfont\\small {series}/{shape}: "
                         f"{', '.join(shown_text(m.stem) for m in members)}{instead}}}\\par")
            lines.append(f"{{\\fontencoding{{{encoding}}}\\fontfamily{{{family.name}}}"
                         f"\\fontseries{{{series}}}\\fontshape{{{shape}}}\\selectfont")
            if sample:
                lines.append(sample + "\\par")
            lines.append("\\begin{tabular}{@{}*{16}{c}@{}}")
            for row in range(16):
                cells = [f"\\char{16 * row + column}" for column in range(16)]
                lines.append(" & ".join(cells) + " \\\\")
            lines.append("\\end{tabular}\\par}")
    lines.append("\\end{document}")
    return "\n".join(lines) + "\n"
