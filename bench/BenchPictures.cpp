/*
 * Benchmark helpers built on the extraction code. corpusFiles lists the corpus's .ppt and .pptx
 * files, rasterPictureBytes opens each one and keeps the picture-shape bytes that QImage can
 * decode, and decodeAndEncode re-encodes those as BMP or JPEG and returns the total encoded size.
 */
#include "BenchPictures.h"

#include "deck/Open.h"
#include "deck/render/BitmapFileHeader.h"
#include "extract/BmpWriter.h"
#include "extract/ExtractPictures.h"
#include "extract/JpegWriter.h"

#include <QDir>
#include <QImage>
#include <utility>

namespace bench {

QStringList corpusFiles(const QString& corpus) {
    QStringList files;
    // The ppt folder comes before the pptx folder, each sorted by name. A missing subfolder adds
    // no files.
    for (const auto& [folder, pattern] :
         {std::pair{QStringLiteral("/ppt"), QStringLiteral("*.ppt")},
          std::pair{QStringLiteral("/pptx"), QStringLiteral("*.pptx")}}) {
        const QDir dir(corpus + folder);
        for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name))
            files.append(dir.filePath(name));
    }
    return files;
}

std::vector<QByteArray> rasterPictureBytes(const QStringList& files) {
    std::vector<QByteArray> all;
    for (const QString& file : files) {
        const deck::Result<deck::Document> document = deck::openPresentation(file);
        // Files that fail to open are skipped without any report.
        if (!document)
            continue;
        for (const deck::Slide& slide : document->slides) {
            for (const deck::Shape& shape : slide.shapes) {
                if (!isPictureShapeName(shape.name) || !shape.picture)
                    continue;
                QByteArray bytes = shape.picture->bytes;
                // Headerless bitmaps get a file header added. Bytes that still do not decode are
                // dropped, so each returned entry decodes.
                if (deck::looksLikeHeaderlessBitmap(bytes))
                    bytes = deck::withBitmapFileHeader(bytes);
                if (!QImage::fromData(bytes).isNull())
                    all.push_back(std::move(bytes));
            }
        }
    }
    return all;
}

std::size_t decodeAndEncode(const std::vector<QByteArray>& pictures, bool jpg, int quality) {
    std::size_t encodedBytes = 0;
    for (const QByteArray& bytes : pictures) {
        // Every call decodes each picture again and converts it to RGB32, so a timing of this
        // function includes decoding and conversion as well as encoding.
        const QImage image = QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32);
        encodedBytes +=
            std::size_t(jpg ? encodeJpeg(image, quality).bytes.size() : encodeBmp(image).size());
    }
    return encodedBytes;
}

} // namespace bench
