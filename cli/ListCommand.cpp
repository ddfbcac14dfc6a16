#include "ListCommand.h"

#include "FailureText.h"
#include "TabFields.h"
#include "deck/Open.h"
#include "deck/render/CopySize.h"

namespace cli {

namespace {

const QString none = QStringLiteral("-");

QString pictureMark(const QString& name) {
    return name.toLower().contains(QStringLiteral("picture")) ? QStringLiteral("picture") : none;
}

QString formatField(const deck::Shape& shape) {
    if (shape.isGroup || !shape.picture)
        return none;
    return deck::formatName(shape.picture->format);
}

} // namespace

ListCommand::ListCommand(QTextStream& out, QTextStream& errors) : out_(out), errors_(errors) {}

QString ListCommand::headerLine() {
    return QStringLiteral("file\tslide\tshape\tname\tpicture\twidth\theight\tformat");
}

int ListCommand::run(const QStringList& files, bool header) {
    if (header)
        out_ << headerLine() << '\n';
    bool allOpened = true;
    for (const QString& path : files)
        allOpened = listFile(path) && allOpened;
    out_.flush();
    errors_.flush();
    return allOpened ? 0 : 1;
}

QString ListCommand::line(const QString& path, int slide, int shape, const deck::Shape& shapeData) {
    const QSize size = deck::copySize(shapeData);
    const QStringList fields{oneField(path),
                             QString::number(slide),
                             QString::number(shape),
                             oneField(shapeData.name),
                             pictureMark(shapeData.name),
                             size.isValid() ? QString::number(size.width()) : none,
                             size.isValid() ? QString::number(size.height()) : none,
                             formatField(shapeData)};
    return fields.join(QLatin1Char('\t'));
}

bool ListCommand::listFile(const QString& path) {
    // Listing needs each picture's format, never its bytes.
    const deck::Result<deck::Document> document =
        deck::openPresentation(path, {.pictureBytes = deck::PictureBytes::CheckOnly});
    if (!document.ok()) {
        errors_ << QStringLiteral("slidelifter-cli: %1: %2")
                       .arg(path, oneField(failureText(document.error(), path)))
                << '\n';
        return false;
    }
    int slideNumber = 0;
    for (const deck::Slide& slide : document->slides) {
        ++slideNumber;
        int shapeNumber = 0;
        for (const deck::Shape& shape : slide.shapes)
            out_ << line(path, slideNumber, ++shapeNumber, shape) << '\n';
    }
    return true;
}

} // namespace cli
