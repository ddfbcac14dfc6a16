// Writes seeds that need the engine to be made out of presentations:
//   fuzz_seeds OUTPUT-FOLDER PRESENTATION...
// Raster pictures go to OUTPUT-FOLDER/picture, vector pictures to OUTPUT-FOLDER/metafile with
// the three bytes in front that the metafile target reads (format, width, height), and the
// streams of each binary presentation to OUTPUT-FOLDER/ppt_streams as a parts listing.

#include "deck/Model.h"
#include "deck/Open.h"
#include "deck/cfb/CompoundFile.h"
#include "deck/ppt/PptDocument.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <set>

namespace {

// Gives the byte the metafile target reads first. That target takes formats[byte % 4] in the order
// Emf, Wmf, Pict, Svg, so these numbers must keep that order. Any other format gives -1, which
// marks a raster picture.
char formatByte(deck::PictureFormat format) {
    switch (format) {
    case deck::PictureFormat::Emf:
        return 0;
    case deck::PictureFormat::Wmf:
        return 1;
    case deck::PictureFormat::Pict:
        return 2;
    case deck::PictureFormat::Svg:
        return 3;
    default:
        return -1;
    }
}

// Writes each picture once into picture or metafile, and each binary presentation's streams into
// ppt_streams; written_ remembers the hashes already written across all presentations.
class SeedWriter {
public:
    explicit SeedWriter(const QString& folder) : folder_(folder) {
        QDir().mkpath(folder_.filePath(QStringLiteral("picture")));
        QDir().mkpath(folder_.filePath(QStringLiteral("metafile")));
        QDir().mkpath(folder_.filePath(QStringLiteral("ppt_streams")));
    }

    // The streams the binary reader needs, as the parts listing of the ppt_streams target.
    void writeStreams(const QString& path) {
        // A path that does not open as a compound file, or whose presentation streams are not
        // found, gives no listing.
        const auto file = deck::cfb::CompoundFile::open(path);
        if (!file)
            return;
        const auto streams = deck::ppt::presentationStreams(file.value());
        if (!streams)
            return;
        // Laid out as partsOf reads it. Current User is always written, even when empty; Pictures
        // is written only when there are any.
        QByteArray listing = "#part Current User\n" + streams->currentUser +
                             "\n#part PowerPoint Document\n" + streams->document;
        if (!streams->pictures.isEmpty())
            listing += "\n#part Pictures\n" + streams->pictures;
        QFile out(folder_.filePath(
            QStringLiteral("ppt_streams/%1.streams").arg(QFileInfo(path).completeBaseName())));
        if (out.open(QIODevice::WriteOnly))
            out.write(listing);
    }

    void write(const deck::PictureData& picture) {
        const char format = formatByte(picture.format);
        QByteArray seed = picture.bytes;
        // Vector pictures get the format, 95 and 63 in front, which runVectorPicture reads as a 96
        // x 64 picture (1 + 95 % 128 by 1 + 63 % 128).
        if (format >= 0)
            seed.prepend(QByteArray(1, format) + char(95) + char(63));
        const QByteArray hash = QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex();
        // The hash covers the prefix too. A seed already written, for example from another
        // presentation, is skipped along with its fallback.
        if (!written_.insert(hash).second)
            return;
        const QString name =
            QStringLiteral("%1/%2.%3")
                .arg(format >= 0 ? QStringLiteral("metafile") : QStringLiteral("picture"),
                     QString::fromLatin1(hash.left(16)), deck::formatName(picture.format));
        QFile file(folder_.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(seed);
        // The fallback goes through the same steps, so it lands in picture or metafile by its own
        // format.
        if (picture.fallback)
            write(*picture.fallback);
    }

    void writeShapes(const std::vector<deck::Shape>& shapes) {
        for (const deck::Shape& shape : shapes) {
            if (shape.picture)
                write(*shape.picture);
            // Children are walked too, so pictures inside groups also become seeds.
            writeShapes(shape.children);
        }
    }

private:
    QDir folder_;
    std::set<QByteArray> written_;
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: fuzz_seeds OUTPUT-FOLDER PRESENTATION...\n");
        return 2;
    }
    SeedWriter writer(arguments.at(1));
    for (const QString& path : arguments.mid(2)) {
        // Streams are written before the presentation is opened, so a binary presentation that the
        // reader refuses still gives a listing.
        writer.writeStreams(path);
        const auto document = deck::openPresentation(path);
        if (!document)
            continue;
        for (const deck::Slide& slide : document->slides)
            writer.writeShapes(slide.shapes);
    }
    return 0;
}
