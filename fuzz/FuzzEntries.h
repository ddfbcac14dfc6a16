#pragma once

// The entry points the fuzz targets drive, one for each reader of outside bytes. The regression
// test runs the saved findings through the same functions. Each returns the broken promises it
// saw (an error without a detail, a picture of the wrong size, ...): empty when the reader gave
// an error or a sane result. Crashes, hangs and leaks are the sanitizers' part.

#include "deck/Limits.h"
#include "deck/Model.h"
#include "deck/Open.h"
#include "deck/Result.h"
#include "deck/cfb/CompoundFile.h"
#include "deck/metafile/MetafileRenderer.h"
#include "deck/ppt/PptDocument.h"
#include "deck/render/PictureDecoder.h"
#include "deck/render/ShapeRenderer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <unistd.h>
#include <zip.h>

namespace fuzzentries {

// Copies drawn per input, and the largest copy drawn: larger ones are legitimate but slow, so
// only their refusal (past the engine's bound) is exercised.
inline constexpr int maxCopiesPerInput = 64;
inline constexpr std::int64_t maxDrawnPixels = 4LL * 1024 * 1024;
// Parts of a package made from a parts listing (see packageFromParts).
inline constexpr int maxParts = 256;

using Findings = QStringList;

// A file that holds the current input, one per process and reused; in memory when /dev/shm is.
inline QString scratchPath(const QString& suffix) {
    const QString folder =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return QStringLiteral("%1/slidelifter-fuzz-%2%3").arg(folder).arg(::getpid()).arg(suffix);
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

template <typename T>
void checkError(const deck::Result<T>& result, const QString& what, Findings& findings) {
    if (!result.ok() && result.error().detail.trimmed().isEmpty())
        findings << QStringLiteral("%1 failed (%2) without saying why")
                        .arg(what, deck::causeText(result.error().cause));
}

inline void checkImage(const deck::Result<QImage>& image, QSize expected, const QString& what,
                       Findings& findings) {
    checkError(image, what, findings);
    if (!image.ok())
        return;
    if (image->isNull())
        findings << what + QStringLiteral(" gave a null image");
    else if (expected.isValid() && image->size() != expected)
        findings << QStringLiteral("%1 gave %2 x %3 pixels instead of %4 x %5")
                        .arg(what)
                        .arg(image->width())
                        .arg(image->height())
                        .arg(expected.width())
                        .arg(expected.height());
    else if (std::int64_t(image->width()) * image->height() > deck::limits::maxImagePixels)
        findings << what + QStringLiteral(" gave more pixels than the engine's bound");
}

// The compound file: its directory, then every stream of the root storage.
inline Findings runCompoundFile(const QByteArray& bytes) {
    Findings findings;
    auto file = deck::cfb::CompoundFile::fromBytes(bytes);
    checkError(file, QStringLiteral("opening the compound file"), findings);
    if (!file)
        return findings;
    for (const QString& name : file->rootEntryNames()) {
        const auto stream = file->readRootStream(name);
        checkError(stream, QStringLiteral("reading stream %1").arg(name), findings);
        if (stream.ok() && stream->size() > deck::limits::maxEntryBytes)
            findings << QStringLiteral("stream %1 is larger than the engine's bound").arg(name);
    }
    return findings;
}

inline void checkDocument(const deck::Document& document, Findings& findings) {
    if (document.slides.size() > std::size_t(deck::limits::maxSlides))
        findings << QStringLiteral("%1 slides, more than the bound").arg(document.slides.size());
    for (const deck::Slide& slide : document.slides)
        if (slide.shapes.size() > std::size_t(deck::limits::maxShapesPerSlide))
            findings << QStringLiteral("a slide with %1 shapes").arg(slide.shapes.size());
}

// Lists every shape (as the program does when it looks for pictures by name) and draws the copy
// of each, within the bounds above.
inline void listAndCopy(const deck::Document& document, Findings& findings) {
    checkDocument(document, findings);
    int copies = 0;
    for (std::size_t s = 0; s < document.slides.size(); ++s) {
        for (std::size_t i = 0; i < document.slides[s].shapes.size(); ++i) {
            const deck::Shape& shape = document.slides[s].shapes[i];
            if (copies++ >= maxCopiesPerInput)
                return;
            const QSize size = deck::copySize(shape);
            const std::int64_t pixels = std::int64_t(size.width()) * size.height();
            if (pixels > maxDrawnPixels && pixels <= deck::limits::maxOutputPixels)
                continue;
            const QString what =
                QStringLiteral("copying shape %1 of slide %2").arg(i + 1).arg(s + 1);
            checkImage(deck::renderShape(shape), size, what, findings);
        }
    }
}

// A parts listing, so that the fuzzer can change what a container holds rather than the
// container (the XML of a package rather than its compressed form): "#part NAME\n" followed by
// the part's bytes, up to the next "\n#part " (or the end).
struct Part {
    QByteArray name;
    QByteArray bytes;
};

inline std::vector<Part> partsOf(const QByteArray& listing) {
    static const QByteArray marker = QByteArrayLiteral("#part ");
    std::vector<Part> parts;
    qsizetype at = listing.startsWith(marker) ? 0 : listing.indexOf("\n" + marker);
    while (at >= 0 && int(parts.size()) < maxParts) {
        if (listing.at(at) == '\n')
            ++at;
        const qsizetype nameStart = at + marker.size();
        const qsizetype nameEnd = listing.indexOf('\n', nameStart);
        if (nameEnd < 0)
            break;
        const qsizetype next = listing.indexOf("\n" + marker, nameEnd);
        const qsizetype end = next < 0 ? listing.size() : next;
        parts.push_back({listing.mid(nameStart, nameEnd - nameStart),
                         listing.mid(nameEnd + 1, end - nameEnd - 1)});
        at = next;
    }
    return parts;
}

// Reads the streams as they are, then once more without the Current User stream, so that the
// persist directory is also rebuilt by scanning the document stream.
inline void readPptStreamsBothWays(deck::ppt::PptStreams streams, Findings& findings) {
    for (bool withCurrentUser : {true, false}) {
        if (!withCurrentUser) {
            if (streams.currentUser.isEmpty())
                return;
            streams.currentUser.clear();
        }
        auto document = deck::ppt::readPptStreams(streams, QStringLiteral("fuzz.ppt"));
        checkError(document,
                   withCurrentUser
                       ? QStringLiteral("reading the presentation")
                       : QStringLiteral("reading the presentation without Current User"),
                   findings);
        if (document)
            checkDocument(document.value(), findings);
    }
}

// The binary presentation reader on a compound file in memory (the same steps as readPpt).
inline Findings runPpt(const QByteArray& bytes) {
    Findings findings;
    auto file = deck::cfb::CompoundFile::fromBytes(bytes);
    checkError(file, QStringLiteral("opening the compound file"), findings);
    if (!file)
        return findings;
    auto streams = deck::ppt::presentationStreams(file.value());
    checkError(streams, QStringLiteral("finding the presentation's streams"), findings);
    if (!streams)
        return findings;
    readPptStreamsBothWays(streams.value(), findings);
    return findings;
}

// The binary presentation reader on its streams, given as a parts listing (see partsOf) with
// the parts "Current User", "PowerPoint Document" and "Pictures": the fuzzer then changes the
// records themselves rather than the compound file around them. A listing without "Current
// User" reaches the rebuilding of the persist directory directly.
inline Findings runPptStreams(const QByteArray& listing) {
    Findings findings;
    deck::ppt::PptStreams streams;
    for (const Part& part : partsOf(listing)) {
        if (part.name == "Current User")
            streams.currentUser = part.bytes;
        else if (part.name == "PowerPoint Document")
            streams.document = part.bytes;
        else if (part.name == "Pictures")
            streams.pictures = part.bytes;
    }
    readPptStreamsBothWays(streams, findings);
    return findings;
}

// The package reader on the bytes of a zip file.
inline Findings runPptx(const QByteArray& bytes) {
    Findings findings;
    const QString path = scratchPath(QStringLiteral(".pptx"));
    if (!writeFile(path, bytes))
        return findings;
    auto document = deck::readPptx(path);
    checkError(document, QStringLiteral("reading the package"), findings);
    if (document)
        checkDocument(document.value(), findings);
    return findings;
}

// Writes the parts as a zip (stored, not compressed) to path.
inline bool packageFromParts(const std::vector<Part>& parts, const QString& path) {
    int code = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const Part& part : parts) {
        if (part.name.isEmpty() || part.name.contains('\0'))
            continue;
        zip_source_t* source =
            zip_source_buffer(archive, part.bytes.constData(), zip_uint64_t(part.bytes.size()), 0);
        if (!source)
            continue;
        const zip_int64_t index =
            zip_file_add(archive, part.name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            continue;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

// The package reader and the copies on a package made from a parts listing.
inline Findings runPptxParts(const QByteArray& listing) {
    Findings findings;
    const std::vector<Part> parts = partsOf(listing);
    const QString path = scratchPath(QStringLiteral("-parts.pptx"));
    if (parts.empty() || !packageFromParts(parts, path))
        return findings;
    auto document = deck::readPptx(path);
    checkError(document, QStringLiteral("reading the package"), findings);
    if (document)
        listAndCopy(document.value(), findings);
    return findings;
}

// A raster picture through the decoder (its kind told from its bytes, as the readers do).
inline Findings runPicture(const QByteArray& bytes) {
    Findings findings;
    deck::PictureData picture;
    picture.bytes = bytes;
    picture.format = deck::sniffPictureFormat(bytes);
    const auto whole = deck::decodePicture(picture, QSize());
    checkImage(whole, QSize(), QStringLiteral("decoding the picture"), findings);
    // Again shown smaller, as a copy shows a large picture: PNG, JPEG and GIF are reduced to
    // exactly that size while they are read, the other kinds come whole.
    if (whole.ok() && !whole->isNull()) {
        const QSize shownAt(std::max(1, whole->width() * 3 / 5), std::max(1, whole->height() / 3));
        const bool reducedWhileRead = picture.format == deck::PictureFormat::Png ||
                                      picture.format == deck::PictureFormat::Jpeg ||
                                      picture.format == deck::PictureFormat::Gif;
        checkImage(deck::decodePicture(picture, deck::PictureSize{QSize(), shownAt}),
                   reducedWhileRead ? shownAt : whole->size(),
                   QStringLiteral("decoding the picture reduced"), findings);
    }
    return findings;
}

// A vector picture: the first byte picks the format, the next two the width and height.
inline Findings runVectorPicture(const QByteArray& bytes) {
    Findings findings;
    if (bytes.size() < 3)
        return findings;
    static constexpr deck::PictureFormat formats[] = {
        deck::PictureFormat::Emf, deck::PictureFormat::Wmf, deck::PictureFormat::Pict,
        deck::PictureFormat::Svg};
    deck::PictureData picture;
    picture.format = formats[quint8(bytes.at(0)) % 4];
    const QSize size(1 + quint8(bytes.at(1)) % 128, 1 + quint8(bytes.at(2)) % 128);
    picture.bytes = bytes.mid(3);
    checkImage(deck::renderVectorPicture(picture, size), size,
               QStringLiteral("drawing the %1 picture").arg(deck::formatName(picture.format)),
               findings);
    return findings;
}

// The whole path of the program: open the file whatever it is, list the shapes, copy them.
inline Findings runOpenAndCopy(const QByteArray& bytes) {
    Findings findings;
    const QString path = scratchPath(QStringLiteral(".presentation"));
    if (!writeFile(path, bytes))
        return findings;
    auto document = deck::openPresentation(path);
    checkError(document, QStringLiteral("opening the presentation"), findings);
    if (document)
        listAndCopy(document.value(), findings);
    return findings;
}

using Entry = std::function<Findings(const QByteArray&)>;

// The entry of each target by its name (fuzz/CMakeLists.txt), which is also the folder its
// kept findings live in under tests/deck/fuzz-regressions.
inline const std::map<QString, Entry>& entriesByTarget() {
    static const std::map<QString, Entry> byTarget{
        {QStringLiteral("cfb"), runCompoundFile},       {QStringLiteral("ppt"), runPpt},
        {QStringLiteral("ppt_streams"), runPptStreams}, {QStringLiteral("pptx"), runPptx},
        {QStringLiteral("pptx_parts"), runPptxParts},   {QStringLiteral("picture"), runPicture},
        {QStringLiteral("metafile"), runVectorPicture}, {QStringLiteral("open"), runOpenAndCopy},
    };
    return byTarget;
}

} // namespace fuzzentries
