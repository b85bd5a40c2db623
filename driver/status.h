#pragma once
// The exit statuses of the program. The numbers are part of its interface:
// build scripts test them, so a number never changes its meaning.

namespace slotwright {

enum class Status : int {
  Success = 0,
  EncodingFileNotOpened = 1,
  UnknownEncoding = 2,
  AfmNotFound = 3,
  ProofNotOpened = 4,
  IncorrectParameters = 5,
  IncorrectParameterCount = 6,
  OutputNameMissing = 7,
  EncodingNameMissing = 8,
  AfmNameMissing = 10,
  AfmNameDuplicated = 11,
  ModeMissing = 12,
  DumpProofNotOpened = 14,
  // Conditions of our own take the numbers above 14.
  OutOfMemory = 15,
  NotAFontFile = 16,
  InternalError = 17,
  NoGlyphNames = 18,
  DumpWouldReplaceNamedRun = 19,
  StandardOutputNotWritten = 20,
  CoverageWithDump = 21,
  ProofNameRefused = 22,
  FontUnpacksTooLarge = 23,
  GlyphMetricsNeedFontFile = 24,
};

constexpr int status_number(Status status) { return static_cast<int>(status); }

}  // namespace slotwright
