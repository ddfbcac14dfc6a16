/*
 * Builds the --list output: each file is opened with its picture bytes only checked, and each
 * top-level shape becomes one tab-separated line made by shapeLine. listFile gathers one file's
 * lines, or its single failure line, into a ListedFile. run hands the files to runInOrder, which
 * may read several at once but delivers them in index order, so the printed lines keep the order
 * of the arguments. The exit status is 1 if any file failed to open.
 */
#include "ListCommand.h"

#include "FailureText.h"
#include "LargestFirst.h"
#include "OrderedRun.h"
#include "TabFields.h"
#include "deck/Open.h"
#include "deck/render/CopySize.h"
#include "extract/PictureShapeName.h"

#include <charconv>
#include <iterator>

namespace cli {

namespace {

const QString none = QStringLiteral("-");

void appendField(QString& line, QStringView field) {
    line += QLatin1Char('\t');
    line += field;
}

void appendNumberField(QString& line, int number) {
    char digits[16];
    // std::to_chars writes no terminator; written.ptr marks where the digits end, and 16 chars
    // hold any int with its sign.
    const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
    line += QLatin1Char('\t');
    line += QLatin1StringView(digits, written.ptr);
}

QString formatField(const deck::Shape& shape) {
    // A group, or a shape without picture data, has no format to show, so its field is "-".
    if (shape.isGroup || !shape.picture)
        return none;
    return deck::formatName(shape.picture->format);
}

// The line of one shape, its file's field (already made one field) given.
QString shapeLine(const QString& pathField, int slide, int shape, const deck::Shape& shapeData) {
    // An invalid size means the shape has no copy; both size fields then become "-" below.
    const QSize size = deck::copySize(shapeData);
    const QString name = oneField(shapeData.name);
    QString line;
    line.reserve(pathField.size() + name.size() + 48);
    line += pathField;
    appendNumberField(line, slide);
    appendNumberField(line, shape);
    appendField(line, name);
    appendField(line, isPictureShapeName(shapeData.name) ? QStringLiteral("picture") : none);
    if (size.isValid()) {
        appendNumberField(line, size.width());
        appendNumberField(line, size.height());
    } else {
        appendField(line, none);
        appendField(line, none);
    }
    appendField(line, formatField(shapeData));
    return line;
}

// What one file gives: its lines, or the line telling why it did not open.
struct ListedFile {
    QString lines;
    QString failure;
};

ListedFile listFile(const QString& path) {
    // Listing needs each picture's format, never its bytes.
    const deck::Result<deck::Document> document =
        deck::openPresentation(path, {.pictureBytes = deck::PictureBytes::CheckOnly});
    ListedFile listed;
    // A file that does not open gives no lines, only its failure line, with the failure text made
    // one field so it stays on one line.
    if (!document.ok()) {
        listed.failure = QStringLiteral("slidelifter-cli: %1: %2\n")
                             .arg(path, oneField(failureText(document.error(), path)));
        return listed;
    }
    const QString pathField = oneField(path);
    // Slides and shapes both count from 1, and the shape count starts again on each slide.
    int slideNumber = 0;
    for (const deck::Slide& slide : document->slides) {
        ++slideNumber;
        int shapeNumber = 0;
        for (const deck::Shape& shape : slide.shapes) {
            listed.lines += shapeLine(pathField, slideNumber, ++shapeNumber, shape);
            listed.lines += QLatin1Char('\n');
        }
    }
    return listed;
}

} // namespace

ListCommand::ListCommand(QTextStream& out, QTextStream& errors) : out_(out), errors_(errors) {}

QString ListCommand::headerLine() {
    return QStringLiteral("file\tslide\tshape\tname\tpicture\twidth\theight\tformat");
}

int ListCommand::run(const QStringList& files, bool header, int jobs) {
    if (header)
        out_ << headerLine() << '\n';
    bool allOpened = true;
    // Each file's text is written whole when it is delivered, so the lines of two files never
    // interleave, and the header always comes first.
    runInOrder<ListedFile>(
        int(files.size()), jobs, [&](int index) { return listFile(files[index]); },
        [&](int, ListedFile&& listed) {
            out_ << listed.lines;
            errors_ << listed.failure;
            // Stays false once any file has failed, while the later files are still listed.
            allOpened = allOpened && listed.failure.isEmpty();
        },
        [](int) {}, jobs > 1 ? largestFirst(files) : std::vector<int>{});
    out_.flush();
    errors_.flush();
    return allOpened ? 0 : 1;
}

// Gives the same line that run prints, for a caller that has the shape at hand; the path is made
// one field here.
QString ListCommand::line(const QString& path, int slide, int shape, const deck::Shape& shapeData) {
    return shapeLine(oneField(path), slide, shape, shapeData);
}

} // namespace cli
