#include "ListCommand.h"

#include "deck/Open.h"
#include "deck/render/ShapeRenderer.h"

namespace cli {

namespace {

const QString none = QStringLiteral("-");

// Keeps a field on its line and inside its column.
QString oneField(QString text) {
    for (QChar& character : text) {
        if (character == QLatin1Char('\t') || character == QLatin1Char('\n') ||
            character == QLatin1Char('\r'))
            character = QLatin1Char(' ');
    }
    return text;
}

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

int ListCommand::run(const QStringList& files) {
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
    const deck::Result<deck::Document> document = deck::openPresentation(path);
    if (!document.ok()) {
        const deck::Error& error = document.error();
        const QString reason =
            error.detail.isEmpty()
                ? deck::causeText(error.cause)
                : QStringLiteral("%1: %2").arg(deck::causeText(error.cause), error.detail);
        errors_ << QStringLiteral("slidelifter-cli: %1: %2").arg(path, oneField(reason)) << '\n';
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
