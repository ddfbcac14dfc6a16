/*
 * Builds the three texts the program prints about itself: the full help, the one version line and
 * a one-line usage error. Each returns a new QString and keeps no state.
 */
#include "Usage.h"

namespace cli {

// The text is one literal with the program's name written in, not taken from argv[0]. Its stated
// defaults must agree with the code: BMP and quality 85 are ExtractionSettings' defaults, -j's
// processor count is what readCommandLine passes to the parser, and exit status 2 is usageStatus.
QString helpText() {
    // Option descriptions start in the 24th column and their continuation lines are indented to
    // it, so a new option should keep that alignment. The name-pattern example is split across two
    // literals here but prints as one line. "When it is a terminal" means standard error, which
    // main tests with isatty.
    return QStringLiteral(
        "Usage: slidelifter-cli -o DIR [OPTION]... FILE|FOLDER...\n"
        "       slidelifter-cli -l [--header] FILE|FOLDER...\n"
        "       slidelifter-cli --help | --version\n"
        "\n"
        "Takes the pictures out of presentations (.ppt .pps .pot .pptx .pptm .ppsx .potx)\n"
        "and writes each one as a file, drawn as the slide shows it (size, crop, flips,\n"
        "turn) or, with --original, as stored in the presentation. Options and files may\n"
        "come in any order; \"--\" ends the options. A FOLDER is searched with all its\n"
        "sub-folders for files with those extensions, as the window's \"Add All File(s) In\n"
        "Folder\" does (names starting with '~' and office lock files left out).\n"
        "\n"
        "Extracting:\n"
        "  -o, --output DIR     write the pictures into DIR (it must exist) and print the\n"
        "                       path of each file written\n"
        "  -f, --format FORMAT  bmp (the default), jpg, or png (keeps transparency; bmp and\n"
        "                       jpg lay transparent parts over white)\n"
        "      --quality Q      JPEG quality, 0 to 100 (85 when not given)\n"
        "      --original       write each picture's stored bytes as they are, no decoding,\n"
        "                       re-encoding or crop, named with the extension of their real\n"
        "                       format (.png .jpg .gif .tif .bmp .emf .wmf .pict .svg); a\n"
        "                       picture several shapes show is written for each of them.\n"
        "                       From .ppt files, metafiles come unpacked and a DIB with its\n"
        "                       BMP file header, so that the file opens elsewhere\n"
        "      --by-content     take every shape that shows a picture (picture frames and\n"
        "                       shapes filled with a picture, inside groups too, in drawing\n"
        "                       order) whatever its name; without it, the shapes on the\n"
        "                       slide whose name contains \"picture\", as the window does\n"
        "      --name PATTERN   name the files by PATTERN instead of <presentation><number>;\n"
        "                       fields: {deck} presentation name without extension,\n"
        "                       {slide} slide number, {shape} shape number (\"4.2\" for the\n"
        "                       second member of group 4), {name} shape name, {n} picture\n"
        "                       number; numbers may be zero-padded: {slide:02}. The\n"
        "                       pattern must hold {n}, or {slide} and {shape}, so that no\n"
        "                       two pictures of a presentation get one name; it may not\n"
        "                       hold '/'. {name} is made safe: '/' and '\\' become '_',\n"
        "                       control characters and leading dots go, at most 64\n"
        "                       characters are kept\n"
        "      --manifest FILE  write FILE with one tab-separated line per picture written:\n"
        "                       presentation, slide, shape, shape name, file written,\n"
        "                       width, height, format\n"
        "  -j, --jobs N         work on N presentations at once (default: the number of\n"
        "                       processors); files, names and messages are those of -j 1\n"
        "  -q, --quiet          no progress bar and no summary\n"
        "\n"
        "Pictures are numbered from 1 through each presentation; a shape that cannot be\n"
        "drawn or written is skipped and told on standard error, and its number stays\n"
        "unused. A name the run has already written goes to its first free variant,\n"
        "\"deck1 (2).bmp\", then \" (3)\" and so on, and the name used is the one printed;\n"
        "a file left by an earlier run is replaced. Unless -q, a summary goes to\n"
        "standard error at the end, and a progress bar when it is a terminal.\n"
        "\n"
        "Listing:\n"
        "  -l, --list           one line per shape on the slides: file, slide, shape,\n"
        "                       name, \"picture\" when the name contains it (else \"-\"),\n"
        "                       width, height, picture format; tab-separated\n"
        "      --header         first a line naming those fields\n"
        "\n"
        "  -h, --help           show this help\n"
        "      --version        show the version\n"
        "\n"
        "Exit status: 0 all done; 1 a presentation could not be read or a picture was\n"
        "skipped; 2 the command line was wrong.\n"
        "\n"
        "Examples:\n"
        "  slidelifter-cli -o pictures talk.pptx old.ppt\n"
        "  slidelifter-cli -f jpg --quality 90 -o pictures talk.pptx\n"
        "  slidelifter-cli -f png --by-content -o pictures ~/decks\n"
        "  slidelifter-cli --original --by-content -o media talk.pptx\n"
        "  slidelifter-cli -o out --name '{deck}-s{slide:02}-{n:03}' --manifest out/list.tsv "
        "~/decks\n"
        "  slidelifter-cli -j 4 -q -o out ~/decks\n"
        "  slidelifter-cli -l --header talk.pptx\n");
}

// SLIDELIFTER_VERSION must be a string literal defined at build time, since QStringLiteral takes
// only literals. The trailing newline makes the text a whole line.
QString versionText() {
    return QStringLiteral("slidelifter-cli %1\n").arg(QStringLiteral(SLIDELIFTER_VERSION));
}

// The problem goes in unchanged after the program's name. For example, problem "x" gives
// "slidelifter-cli: x (see slidelifter-cli --help)" plus a newline, which readCommandLine writes
// as it is.
QString usageErrorText(const QString& problem) {
    return QStringLiteral("slidelifter-cli: %1 (see slidelifter-cli --help)\n").arg(problem);
}

} // namespace cli
