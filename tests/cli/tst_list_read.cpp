// A presentation read for listing (pictures checked, their bytes dropped) against the same
// presentation read whole: the same model but for the pictures' bytes, and the same --list lines.
// Built presentations pin the formats, sound and damaged pictures alike; the corpus adds real
// files.

#include "cli/ListCommand.h"
#include "deck/Open.h"
#include "deck/render/CopySize.h"
#include "fixtures/PptRecordBuilder.h"
#include "fixtures/PptxBuilder.h"
#include "fixtures/ZipLayout.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

const QString corpus = QStringLiteral(SLIDELIFTER_CORPUS);

constexpr quint16 emfBlip = 0xF01A;
constexpr quint16 wmfBlip = 0xF01B;
constexpr quint16 pictBlip = 0xF01C;
constexpr quint16 jpegBlip = 0xF01D;
constexpr quint16 pngBlip = 0xF01E;
constexpr quint16 dibBlip = 0xF01F;

// Offsets inside a metafile picture record built by pptfixtures::metafileBlip: its record
// header, one 16-byte identifier, then the 34-byte metafile header.
constexpr qsizetype blipLengthOffset = 4;
constexpr qsizetype compressionOffset = 8 + 16 + 32;
constexpr qsizetype metafileDataOffset = 8 + 16 + 34;

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Text that deflates well, long enough to take several deflate blocks.
QByteArray metafileText(int lines) {
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "record " + QByteArray::number(i * 7919 % 1000) + " of the picture;\n";
    return text;
}

// Bytes that deflate to stored blocks: spoiling them spoils no block structure.
QByteArray noise(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(4711);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// A packed DIB of 1 x 1 pixel, 24 bits; headerSize other than 40 makes it unreadable.
QByteArray dib(quint32 headerSize = 40) {
    using pptfixtures::u16;
    using pptfixtures::u32;
    return u32(headerSize) + u32(1) + u32(1) + u16(1) + u16(24) + u32(0) + u32(4) + u32(2835) +
           u32(2835) + u32(0) + u32(0) + QByteArray(4, '\x7F');
}

QByteArray withByte(QByteArray bytes, qsizetype at, char value) {
    bytes[at] = value;
    return bytes;
}

// A picture record with its last `cut` bytes of data gone, its length told accordingly.
QByteArray cutShort(const QByteArray& blip, int cut) {
    QByteArray shorter = blip.chopped(cut);
    zipfixtures::put32(shorter, blipLengthOffset, quint32(shorter.size() - 8));
    return shorter;
}

// A .ppt with one slide: a picture frame for each picture record (std::nullopt: an entry whose
// picture was not saved), alternately in the Pictures stream and in the document stream, then
// one frame that refers past the end of the picture store.
QByteArray pptWith(const std::vector<std::optional<QByteArray>>& blips) {
    pptfixtures::PresentationBuilder deck;
    QList<QByteArray> frames;
    quint32 id = 2000;
    for (std::size_t i = 0; i < blips.size(); ++i) {
        const quint32 index =
            blips[i] ? deck.addPicture(*blips[i], i % 2 == 0) : deck.addEmptyPictureEntry();
        pptfixtures::ShapeDescription frame;
        frame.id = ++id;
        frame.anchor = QRect(int(i) * 100, 0, 90 + int(i), 60);
        frame.properties = {pptfixtures::pibProperty(index),
                            pptfixtures::nameProperty(QStringLiteral("Picture %1").arg(i + 1))};
        frames.append(pptfixtures::shape(frame));
    }
    pptfixtures::ShapeDescription dangling;
    dangling.id = ++id;
    dangling.properties = {pptfixtures::pibProperty(quint32(blips.size() + 5))};
    frames.append(pptfixtures::shape(dangling));
    deck.addSlide(pptfixtures::drawing(frames));
    return deck.compoundFile();
}

QByteArray pptSoundPictures() {
    const QByteArray png = pptfixtures::pngImage(3, 2);
    return pptWith({
        pptfixtures::rasterBlip(pngBlip, png),
        pptfixtures::rasterBlip(jpegBlip, png), // the bytes say PNG
        pptfixtures::rasterBlip(dibBlip, dib()),
        pptfixtures::metafileBlip(emfBlip, metafileText(3000), true),
        pptfixtures::metafileBlip(wmfBlip, metafileText(50), true), // no placeable header
        pptfixtures::metafileBlip(wmfBlip, metafileText(20), false),
        pptfixtures::metafileBlip(pictBlip, metafileText(40), true),
        // Deflated data cut short gives what it holds.
        cutShort(pptfixtures::metafileBlip(emfBlip, metafileText(3000), true), 200),
    });
}

QByteArray pptDamagedPictures() {
    const QByteArray emf = pptfixtures::metafileBlip(emfBlip, metafileText(3000), true);
    const QByteArray storedBlocks = pptfixtures::metafileBlip(emfBlip, noise(200000), true);
    QByteArray garbled = emf;
    for (qsizetype at = emf.size() / 2; at < emf.size() / 2 + 64; ++at)
        garbled[at] = char(0xFF);
    return pptWith({
        // The checksum after the deflated data is wrong: every byte comes out, yet it fails.
        withByte(storedBlocks, storedBlocks.size() - 1, char(~storedBlocks.back())),
        garbled,
        withByte(emf, compressionOffset, char(0x42)),  // unknown compression
        withByte(emf, metafileDataOffset, char(0xFF)), // no deflate block at all
        // Shorter than its metafile header.
        cutShort(pptfixtures::metafileBlip(emfBlip, QByteArray(), false), 4),
        pptfixtures::rasterBlip(dibBlip, dib(7)),
        pptfixtures::rasterBlip(pngBlip, {}),
        std::nullopt,
    });
}

// The zip of a built .pptx; the part named spoilt (if any) has a wrong CRC-32 in both of its
// headers.
QByteArray zipOf(const pptxfixtures::PptxBuilder& deck, const QString& spoilt = {}) {
    zipfixtures::ZipLayout layout;
    for (const auto& [name, bytes] : deck.parts()) {
        zipfixtures::RawEntry entry(name.toUtf8(), bytes);
        if (QLatin1Char('/') + name == spoilt)
            entry.declaredCrc = 0x12345678;
        layout.entries.push_back(entry);
    }
    return zipfixtures::layOut(layout).bytes;
}

// A picture frame for a media part (and an SVG beside it), each a little wider than the last.
class PictureFrames {
public:
    PictureFrames(pptxfixtures::PptxBuilder& deck) : deck_(deck), slide_(deck.addSlide()) {}

    QString media(const QByteArray& bytes, const char* extension) {
        return deck_.linkMedia(slide_, deck_.addMedia(bytes, QLatin1String(extension)));
    }

    void add(const QString& embedId, const QString& svgEmbedId = {}) {
        ++count_;
        pptxfixtures::PictureDescription picture(
            QStringLiteral("Picture %1").arg(count_),
            pptxfixtures::Xfrm(0, 0, 95250 * (10 + count_), 476250), embedId);
        picture.svgEmbedId = svgEmbedId;
        picture.id = count_ + 1;
        deck_.add(slide_, pptxfixtures::picture(picture));
    }

private:
    pptxfixtures::PptxBuilder& deck_;
    int slide_;
    int count_ = 0;
};

const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"3\">"
                       "<rect width=\"4\" height=\"3\" fill=\"red\"/></svg>";

QByteArray pptxSoundMedia() {
    pptxfixtures::PptxBuilder deck;
    PictureFrames frames(deck);
    const QByteArray png = pptfixtures::pngImage(5, 4);
    frames.add(frames.media(png, "png"));
    frames.add(frames.media(png, "jpeg"));            // the bytes say PNG
    frames.add(frames.media("not a picture", "emf")); // the content type tells
    frames.add(frames.media("not a picture", "bin")); // nothing tells
    // An SVG whose mark lies far into the part, behind a long comment.
    frames.add(
        frames.media("<?xml version=\"1.0\"?><!--" + QByteArray(3500, '-') + "-->" + svg, "bin"));
    frames.add(frames.media(png, "png"), frames.media(svg, "svg"));
    frames.add(frames.media(noise(300000), "png")); // larger than a step of unpacking
    return zipOf(deck);
}

QByteArray pptxDamagedMedia() {
    pptxfixtures::PptxBuilder deck;
    PictureFrames frames(deck);
    // Larger than a step of unpacking, let alone the first bytes that tell the format.
    const QString spoilt = deck.addMedia(noise(200000), QStringLiteral("png"));
    const QString missing = deck.addMedia(pptfixtures::pngImage(7, 4), QStringLiteral("png"));
    frames.add(frames.media(pptfixtures::pngImage(5, 4), "png"));
    frames.add(deck.linkMedia(0, spoilt));
    frames.add(deck.linkMedia(0, missing));
    deck.removePart(missing);
    return zipOf(deck, spoilt);
}

// One line for each shape and member, with everything a reader decides for it but the bytes of
// its picture.
void describe(const deck::Shape& shape, const QString& indent, QStringList& lines) {
    const auto formatOf = [](const std::shared_ptr<const deck::PictureData>& picture) {
        return picture ? deck::formatName(picture->format) : QStringLiteral("no picture");
    };
    QString line;
    QDebug(&line).nospace().noquote()
        << indent << shape.name << " generated=" << shape.nameGenerated << " kind=" << shape.kind
        << " bounds=" << shape.bounds << " hasBounds=" << shape.hasBounds
        << " rotation=" << shape.rotationDegrees << " flips=" << shape.flipHorizontal
        << shape.flipVertical << " group=" << shape.isGroup
        << " picture=" << formatOf(shape.picture)
        << " fallback=" << (shape.picture ? formatOf(shape.picture->fallback) : QString())
        << " problem=" << shape.pictureProblem << " linked=" << shape.pictureLinked
        << " crop=" << shape.crop.left << shape.crop.top << shape.crop.right << shape.crop.bottom
        << " copy=" << deck::copySize(shape);
    lines.append(line);
    for (const deck::Shape& member : shape.children)
        describe(member, indent + QStringLiteral("  "), lines);
}

QStringList described(const deck::Document& document) {
    QStringList lines;
    for (const deck::Slide& slide : document.slides) {
        lines.append(QStringLiteral("slide"));
        for (const deck::Shape& shape : slide.shapes)
            describe(shape, QString(), lines);
    }
    return lines;
}

QStringList listLines(const deck::Document& document, const QString& path) {
    QStringList lines;
    int slideNumber = 0;
    for (const deck::Slide& slide : document.slides) {
        ++slideNumber;
        int shapeNumber = 0;
        for (const deck::Shape& shape : slide.shapes)
            lines.append(cli::ListCommand::line(path, slideNumber, ++shapeNumber, shape));
    }
    return lines;
}

// Whether every picture of the shapes, fallbacks included, holds bytes (or holds none).
bool allPicturesHoldBytes(const std::vector<deck::Shape>& shapes, bool holding) {
    for (const deck::Shape& shape : shapes) {
        for (auto picture = shape.picture; picture; picture = picture->fallback) {
            if (picture->bytes.isEmpty() == holding)
                return false;
        }
        if (!allPicturesHoldBytes(shape.children, holding))
            return false;
    }
    return true;
}

QStringList formatFields(const QStringList& lines) {
    QStringList formats;
    for (const QString& line : lines)
        formats.append(line.section(QLatin1Char('\t'), 7, 7));
    return formats;
}

} // namespace

class ListReadTest : public QObject {
    Q_OBJECT

private slots:
    void listingReadMatchesFullRead_data();
    void listingReadMatchesFullRead();
};

void ListReadTest::listingReadMatchesFullRead_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("built");
    // The format field of every line, where a built presentation pins them.
    QTest::addColumn<QStringList>("formats");

    QTest::newRow("ppt: pictures of every kind")
        << QStringLiteral("sound.ppt") << pptSoundPictures()
        << QStringList{"png", "png", "bmp", "emf", "wmf", "wmf", "pict", "emf", "-"};
    QTest::newRow("ppt: damaged pictures")
        << QStringLiteral("damaged.ppt") << pptDamagedPictures()
        << QStringList{"-", "-", "-", "-", "-", "-", "-", "-", "-"};
    QTest::newRow("pptx: media of every kind")
        << QStringLiteral("sound.pptx") << pptxSoundMedia()
        << QStringList{"png", "png", "emf", "-", "svg", "svg", "png"};
    QTest::newRow("pptx: damaged media")
        << QStringLiteral("damaged.pptx") << pptxDamagedMedia() << QStringList{"png", "-", "-"};

    for (const QString& folder :
         {QStringLiteral("ppt"), QStringLiteral("pptx"), QStringLiteral("damaged")}) {
        const QDir dir(corpus + QLatin1Char('/') + folder);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(folder + QLatin1Char('/') + name))
                << dir.filePath(name) << QByteArray() << QStringList();
    }
}

void ListReadTest::listingReadMatchesFullRead() {
    QFETCH(QString, path);
    QFETCH(QByteArray, built);
    QFETCH(QStringList, formats);
    QTemporaryDir dir;
    if (!built.isEmpty()) {
        path = dir.filePath(path);
        QVERIFY(writeFile(path, built));
    }

    const deck::Result<deck::Document> full = deck::openPresentation(path);
    const deck::Result<deck::Document> listed =
        deck::openPresentation(path, {.pictureBytes = deck::PictureBytes::CheckOnly});
    QCOMPARE(listed.ok(), full.ok());
    if (!full.ok()) {
        QVERIFY(!built.isEmpty() || path.contains(QStringLiteral("/damaged/")));
        QCOMPARE(listed.error().cause, full.error().cause);
        QCOMPARE(listed.error().detail, full.error().detail);
        return;
    }
    QCOMPARE(described(*listed), described(*full));
    const QStringList lines = listLines(*full, path);
    QCOMPARE(listLines(*listed, path), lines);
    for (const deck::Slide& slide : full->slides)
        QVERIFY(allPicturesHoldBytes(slide.shapes, true));
    for (const deck::Slide& slide : listed->slides)
        QVERIFY(allPicturesHoldBytes(slide.shapes, false));
    if (!formats.isEmpty())
        QCOMPARE(formatFields(lines), formats);
}

QTEST_GUILESS_MAIN(ListReadTest)
#include "tst_list_read.moc"
