#pragma once

#include <QTextStream>

namespace cli {

// The file name of the program that extracts, installed beside slidelifter-cli. It links the
// drawing side of the toolkit (fonts, image formats, the offscreen platform); slidelifter-cli
// itself does not, so that help, version and listing start in a fraction of the time.
inline constexpr char extractionProgramName[] = "slidelifter-cli-extract";

// Replaces this process with the extraction program beside this one, given the same
// arguments. Returns only when that fails, with the exit status after telling `errors` why.
int runExtractionProgram(char* argv[], QTextStream& errors);

} // namespace cli
