"""slotwright-install: makes a font family ready for pdfLaTeX."""
