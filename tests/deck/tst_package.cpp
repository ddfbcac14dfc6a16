// The OPC package under the presentation reader: part names, content types, relationships
// and the limits that keep a hostile zip from exhausting memory.
#include "deck/package/Package.h"
#include "deck/package/PartName.h"
#include "deck/package/Xml.h"
#include "deck/pptx/PptxReader.h"
#include "fixtures/PptxBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using deck::ErrorCause;
using deck::package::Package;
using deck::package::PackageLimits;

// These declarations let QTest::addColumn and QFETCH carry the error cause, the limits and the
// entry lists in data tables; without them the data-driven tests below do not compile.
Q_DECLARE_METATYPE(deck::ErrorCause)
Q_DECLARE_METATYPE(deck::package::PackageLimits)
Q_DECLARE_METATYPE(std::vector<pptxfixtures::ZipEntry>)

namespace {

// Wraps the given Relationship elements in a Relationships root with the package relationships
// namespace and returns UTF-8 bytes. The body is spliced in unescaped, so it must already be
// well-formed XML.
QByteArray relationships(const QString& body) {
    return ("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
            "package/2006/relationships\">" +
            body + "</Relationships>")
        .toUtf8();
}

// Writes bytes over a file at an offset.
void patch(const QString& path, qint64 offset, const QByteArray& bytes) {
    QFile file(path);
    // A failing QVERIFY or QCOMPARE returns from this helper only. The failure is still recorded,
    // but the calling test keeps running.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Gives the least significant byte first, as zip header fields are stored. For example, 1000 is
// 0x3E8 and becomes E8 03 00 00.
QByteArray littleEndian32(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace

// Each private slot is one test, and each _data slot supplies the rows for the slot of the same
// name.
class PackageTest : public QObject {
    Q_OBJECT

private slots:
    void resolvesTargets_data();
    void resolvesTargets();
    void namesRelationshipsParts_data();
    void namesRelationshipsParts();
    void partKeysIgnoreCase_data();
    void partKeysIgnoreCase();
    void findsPartsAndContentTypes();
    void limitsAndDamage_data();
    void limitsAndDamage();
    void zipBombWithDefaultLimits();
    void lyingEntrySizeStopsAtLimit();
    void countsUnpackedBytesOverAllReads();
    void refusesWhatIsNoPresentation_data();
    void refusesWhatIsNoPresentation();
    void xmlErrorsShowPartNamesAsTheyAre_data();
    void xmlErrorsShowPartNamesAsTheyAre();

private:
    // One temporary directory serves every test in the object. Rows that reuse a file name, such
    // as limits.zip, overwrite the previous file, and the directory goes away with the object.
    QTemporaryDir dir_;
};

// Each row gives the part that holds the relationship, the Target as written and the part name it
// must resolve to. An empty expected name marks a target that names no part in the package.
void PackageTest::resolvesTargets_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("part");
    const QString slide = QStringLiteral("/ppt/slides/slide1.xml");
    QTest::newRow("relative up") << slide << "../media/image1.png"
                                 << "/ppt/media/image1.png";
    QTest::newRow("same folder") << slide << "slide2.xml"
                                 << "/ppt/slides/slide2.xml";
    QTest::newRow("dot segments") << slide << "./a/./b/../c.png"
                                  << "/ppt/slides/a/c.png";
    QTest::newRow("absolute") << slide << "/ppt/media/image2.png"
                              << "/ppt/media/image2.png";
    QTest::newRow("package root") << "/"
                                  << "ppt/presentation.xml"
                                  << "/ppt/presentation.xml";
    QTest::newRow("percent-encoded") << slide << "../media/my%20image.png"
                                     << "/ppt/media/my image.png";
    QTest::newRow("fragment dropped") << slide << "slide3.xml#shape"
                                      << "/ppt/slides/slide3.xml";
    // Parent segments that would climb past the package root are dropped, so the result stays at
    // the root.
    QTest::newRow("above the root") << slide << "../../../x.png"
                                    << "/x.png";
    // A target with a scheme, whether a web URI or a file URI, leaves the package and resolves to
    // no part name.
    QTest::newRow("absolute uri") << slide << "http://example.invalid/a.png" << QString();
    QTest::newRow("file uri") << slide << "file:///tmp/a.png" << QString();
    QTest::newRow("empty") << slide << "" << QString();
    // Names already in normal form come back as they are; every other form is brought to it.
    QTest::newRow("backslashes") << slide << "..\\media\\image3.png"
                                 << "/ppt/media/image3.png";
    QTest::newRow("doubled slashes") << slide << "/ppt//media///image4.png"
                                     << "/ppt/media/image4.png";
    QTest::newRow("trailing slash") << slide << "/ppt/media/"
                                    << "/ppt/media";
    // Segments that merely begin with dots are ordinary names. Only whole "." and ".." segments
    // are collapsed.
    QTest::newRow("dots within names") << slide << "/ppt/.media/..image.png"
                                       << "/ppt/.media/..image.png";
    QTest::newRow("ends in a dot segment") << slide << "/ppt/media/."
                                           << "/ppt/media";
    QTest::newRow("ends in a parent segment") << slide << "/ppt/media/.."
                                              << "/ppt";
    // The root by itself names no part, so it resolves to nothing.
    QTest::newRow("root alone") << slide << "/" << QString();
}

void PackageTest::resolvesTargets() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, part);
    // QString equality treats null and empty strings alike, so either result satisfies the rows
    // that expect QString().
    QCOMPARE(deck::package::resolveTarget(source, target), part);
}

// The relationships part lives in a _rels folder beside its source, with ".rels" appended to the
// source's file name. The package root maps to /_rels/.rels.
void PackageTest::namesRelationshipsParts_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("rels");
    QTest::newRow("package") << "/"
                             << "/_rels/.rels";
    QTest::newRow("main part") << "/ppt/presentation.xml"
                               << "/ppt/_rels/presentation.xml.rels";
    QTest::newRow("slide") << "/ppt/slides/slide1.xml"
                           << "/ppt/slides/_rels/slide1.xml.rels";
}

void PackageTest::namesRelationshipsParts() {
    QFETCH(QString, source);
    QFETCH(QString, rels);
    QCOMPARE(deck::package::relationshipsPartFor(source), rels);
}

// A key is the part name with every letter lower-cased, non-ASCII letters included. Signs, digits
// and brackets are left untouched.
void PackageTest::partKeysIgnoreCase_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("lower already") << "/ppt/slides/slide1.xml"
                                   << "/ppt/slides/slide1.xml";
    QTest::newRow("capitals") << "/PPT/Slides/Slide1.XML"
                              << "/ppt/slides/slide1.xml";
    QTest::newRow("signs and digits stay") << "/ppt/media/[Image_01]-@~.PNG"
                                           << "/ppt/media/[image_01]-@~.png";
    QTest::newRow("letters past ASCII") << QStringLiteral("/ppt/media/\u00C4BILD-\u0394.png")
                                        << QStringLiteral("/ppt/media/\u00E4bild-\u03B4.png");
    QTest::newRow("empty") << ""
                           << "";
}

void PackageTest::partKeysIgnoreCase() {
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(deck::package::partKey(name), key);
    // Building a key from a key must give it back unchanged, so keys can be compared and stored
    // without folding them twice.
    QCOMPARE(deck::package::partKey(key), key);
}

// The content types use an upper-case default extension and an override written in capitals. All
// lookups below use other casings, so every match has to ignore case.
void PackageTest::findsPartsAndContentTypes() {
    const QString path = dir_.filePath(QStringLiteral("parts.zip"));
    const QByteArray types =
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "content-types\"><Default Extension=\"PNG\" ContentType=\"image/png\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/PPT/Slides/Slide1.XML\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.presentationml.slide+xml\"/></Types>";
    QVERIFY(pptxfixtures::writeZip(
        path,
        {{QStringLiteral("[Content_Types].xml"), types},
         {QStringLiteral("ppt/slides/slide1.xml"), "<p:sld/>"},
         {QStringLiteral("ppt/media/My Image.png"), "picture bytes", false},
         {QStringLiteral("ppt/slides/_rels/slide1.xml.rels"),
          relationships(
              "<Relationship Id=\"rId1\" Type=\"t/image\" Target=\"../media/My%20Image.png\"/>"
              "<Relationship Id=\"rId2\" Type=\"t/image\" Target=\"/ppt/media/my image.PNG\"/>"
              "<Relationship Id=\"rId3\" Type=\"t/image\" Target=\"https://example.invalid/"
              "a.png\" TargetMode=\"External\"/>"
              "<Relationship Id=\"rId4\" Type=\"t/image\" Target=\"../media/gone.png\"/>")}}));
    auto package = Package::open(path);
    // The ternary touches error() only on failure, so a successful result is never asked for its
    // error.
    QVERIFY2(package.ok(), qPrintable(package.ok() ? QString() : package.error().detail));

    QVERIFY(package->hasPart(QStringLiteral("/ppt/SLIDES/slide1.xml")));
    QVERIFY(!package->hasPart(QStringLiteral("/ppt/slides/slide2.xml")));
    QCOMPARE(
        package->contentType(QStringLiteral("/ppt/slides/slide1.xml")),
        QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.slide+xml"));
    // No override names this part, so its type comes from the PNG default, matched against the
    // lower-case extension.
    QCOMPARE(package->contentType(QStringLiteral("/ppt/media/My Image.png")),
             QStringLiteral("image/png"));
    // With neither an override nor a default for ".bin", the content type is an empty string
    // rather than an error.
    QCOMPARE(package->contentType(QStringLiteral("/ppt/media/unknown.bin")), QString());

    auto links = package->relationships(QStringLiteral("/ppt/slides/slide1.xml"));
    QVERIFY(links.ok());
    // All four relationships are kept, including the external one and the one whose target is
    // missing.
    QCOMPARE(int(links->all().size()), 4);
    for (const QString& id : {QStringLiteral("rId1"), QStringLiteral("rId2")}) {
        const auto* link = links->byId(id);
        QVERIFY(link);
        QVERIFY(!link->external);
        // Reading through both ids returns the same bytes. This shows that percent-decoding and
        // case folding lead to the one stored entry.
        auto bytes = package->readPart(link->targetPart);
        QVERIFY2(bytes.ok(), qPrintable(id));
        QCOMPARE(*bytes, QByteArray("picture bytes"));
    }
    const auto* external = links->byId(QStringLiteral("rId3"));
    // An external relationship keeps its target exactly as written and gets no part name inside
    // the package.
    QVERIFY(external && external->external && external->targetPart.isEmpty());
    QCOMPARE(external->target, QStringLiteral("https://example.invalid/a.png"));
    // Listing relationships does not check that their targets exist. The missing part is reported
    // only when it is read, and the cause is Damaged.
    auto gone = package->readPart(links->byId(QStringLiteral("rId4"))->targetPart);
    QVERIFY(!gone.ok());
    QCOMPARE(gone.error().cause, ErrorCause::Damaged);

    // A part without relationships has none; that is no error.
    auto none = package->relationships(QStringLiteral("/ppt/media/My Image.png"));
    // A part with no relationships part gives an ok, empty list.
    QVERIFY(none.ok() && none->all().empty());
}

// asXml chooses readXmlPart over readPart. refused means LimitExceeded is expected, either when
// the package opens or when the first entry is read.
void PackageTest::limitsAndDamage_data() {
    QTest::addColumn<std::vector<pptxfixtures::ZipEntry>>("entries");
    QTest::addColumn<PackageLimits>("limits");
    QTest::addColumn<bool>("asXml");
    QTest::addColumn<bool>("refused");

    // 2 << 20 is 2 MiB of zeros, an entry that packs very small and unpacks large.
    const QByteArray zeros(2 << 20, '\0');
    // A linear congruential generator fills 300 KiB with the high byte of each state. The fixed
    // seed makes the bytes the same on every run, and they barely compress.
    const QByteArray noise = [] {
        QByteArray bytes(300 * 1024, '\0');
        quint32 state = 12345;
        for (char& byte : bytes) {
            state = state * 1103515245u + 12345u;
            byte = char(state >> 24);
        }
        return bytes;
    }();
    PackageLimits small;
    // A 1 MiB limit per entry, half the size of the zero entry.
    small.maxEntryBytes = 1 << 20;
    QTest::newRow("entry over the entry limit")
        << std::vector<pptxfixtures::ZipEntry>{{QStringLiteral("big.bin"), zeros}} << small << false
        << true;

    PackageLimits ratio;
    ratio.maxCompressionRatio = 100;
    // The ratio is checked only once an entry has unpacked more than 1 MiB, so small entries are
    // never judged by their ratio.
    ratio.ratioCheckFromBytes = 1 << 20;
    QTest::newRow("compression ratio of a bomb")
        << std::vector<pptxfixtures::ZipEntry>{{QStringLiteral("big.bin"), zeros}} << ratio << false
        << true;
    // The noise stays below the 1 MiB threshold and compresses at close to one to one, so it is
    // read in full.
    QTest::newRow("incompressible entry passes the ratio check")
        << std::vector<pptxfixtures::ZipEntry>{{QStringLiteral("big.bin"), noise}} << ratio << false
        << false;

    PackageLimits xml;
    xml.maxXmlBytes = 100 * 1024;
    QTest::newRow("XML part over the XML limit")
        << std::vector<pptxfixtures::ZipEntry>{{QStringLiteral("big.bin"), noise}} << xml << true
        << true;
    // The XML limit applies only through readXmlPart. The same 300 KiB read through readPart is
    // returned whole.
    QTest::newRow("the same bytes read as media are fine")
        << std::vector<pptxfixtures::ZipEntry>{{QStringLiteral("big.bin"), noise}} << xml << false
        << false;

    PackageLimits few;
    // Eleven entries against a limit of ten: the package is refused when it opens, before anything
    // is read.
    few.maxEntries = 10;
    std::vector<pptxfixtures::ZipEntry> many;
    for (int i = 0; i < 11; ++i)
        many.push_back({QStringLiteral("entry%1").arg(i), "x"});
    QTest::newRow("too many entries") << many << few << false << true;
}

void PackageTest::limitsAndDamage() {
    QFETCH(std::vector<pptxfixtures::ZipEntry>, entries);
    QFETCH(PackageLimits, limits);
    QFETCH(bool, asXml);
    QFETCH(bool, refused);
    const QString path = dir_.filePath(QStringLiteral("limits.zip"));
    QVERIFY(pptxfixtures::writeZip(path, entries));

    auto package = Package::open(path, limits);
    // Failing to open is acceptable only for rows marked refused, and only with the LimitExceeded
    // cause.
    if (!package.ok()) {
        QVERIFY(refused);
        QCOMPARE(package.error().cause, ErrorCause::LimitExceeded);
        return;
    }
    // Part names carry a leading slash that zip entry names lack. Only the first entry of each row
    // is read.
    const QString part = QLatin1Char('/') + entries.front().name;
    auto bytes = asXml ? package->readXmlPart(part) : package->readPart(part);
    if (!refused) {
        QVERIFY2(bytes.ok(), qPrintable(bytes.ok() ? QString() : bytes.error().detail));
        QCOMPARE(*bytes, entries.front().bytes);
        return;
    }
    QVERIFY(!bytes.ok());
    QCOMPARE(bytes.error().cause, ErrorCause::LimitExceeded);
}

// The 600 MiB size is far above the default per-entry limit. Opening still succeeds, because the
// limit only trips while the entry is being read.
void PackageTest::zipBombWithDefaultLimits() {
    // 600 MiB of zeros in under 3 MiB: over the engine's limit for one entry.
    const QString path = dir_.filePath(QStringLiteral("bomb.pptx"));
    QVERIFY(pptxfixtures::writeZeroFilledZip(path, QStringLiteral("ppt/media/image1.png"),
                                             600LL << 20));
    // Checks that the fixture really wrote a small, highly compressed file, so the test exercises
    // a bomb rather than a large file.
    QVERIFY(QFileInfo(path).size() < (8 << 20));
    auto package = Package::open(path);
    QVERIFY(package.ok());
    auto bytes = package->readPart(QStringLiteral("/ppt/media/image1.png"));
    QVERIFY(!bytes.ok());
    QCOMPARE(bytes.error().cause, ErrorCause::LimitExceeded);
}

void PackageTest::lyingEntrySizeStopsAtLimit() {
    // The zip claims 1000 bytes; the entry unpacks to 2 MiB. Reading stops at the limit.
    const QString path = dir_.filePath(QStringLiteral("lying.zip"));
    QVERIFY(pptxfixtures::writeZip(path, {{QStringLiteral("a.bin"), QByteArray(2 << 20, '\0')}}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray zip = file.readAll();
    file.close();
    // Finds the first central directory header and checks that the file starts with a local file
    // header, so the fixed offsets below land on the size fields.
    const qsizetype central = zip.indexOf(QByteArrayLiteral("PK\x01\x02"));
    QVERIFY(zip.startsWith("PK\x03\x04") && central > 0);
    patch(path, 22, littleEndian32(1000));           // local header: uncompressed size
    // Both headers now claim the same small size, so neither can reveal the true length.
    patch(path, central + 24, littleEndian32(1000)); // central directory: the same

    PackageLimits limits;
    limits.maxEntryBytes = 1 << 20;
    auto package = Package::open(path, limits);
    QVERIFY(package.ok());
    auto bytes = package->readPart(QStringLiteral("/a.bin"));
    QVERIFY(!bytes.ok());
    // The claimed 1000 bytes are well under the 1 MiB limit, yet the read must fail with
    // LimitExceeded rather than Damaged. The limit therefore has to trip on the bytes actually
    // unpacked, before any size or checksum mismatch is reported.
    QCOMPARE(bytes.error().cause, ErrorCause::LimitExceeded);
}

// The total-bytes limit spans every read made through one Package. The first 60 KiB fits within
// 100 KiB, but the second 60 KiB would bring the total to 120 KiB, so it is refused.
void PackageTest::countsUnpackedBytesOverAllReads() {
    const QString path = dir_.filePath(QStringLiteral("total.zip"));
    QVERIFY(pptxfixtures::writeZip(path, {{QStringLiteral("a.bin"), QByteArray(60 * 1024, 'a')},
                                          {QStringLiteral("b.bin"), QByteArray(60 * 1024, 'b')}}));
    PackageLimits limits;
    limits.maxUnpackedBytes = 100 * 1024;
    auto package = Package::open(path, limits);
    QVERIFY(package.ok());
    QVERIFY(package->readPart(QStringLiteral("/a.bin")).ok());
    auto second = package->readPart(QStringLiteral("/b.bin"));
    QVERIFY(!second.ok());
    QCOMPARE(second.error().cause, ErrorCause::LimitExceeded);
}

void PackageTest::refusesWhatIsNoPresentation_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ErrorCause>("cause");
    QTest::newRow("missing file") << "missing" << ErrorCause::FileNotFound;
    QTest::newRow("text file") << "text" << ErrorCause::NotAPresentation;
    QTest::newRow("truncated zip") << "truncated" << ErrorCause::Damaged;
    QTest::newRow("zip without presentation") << "plain zip" << ErrorCause::NotAPresentation;
    QTest::newRow("word document") << "docx" << ErrorCause::NotAPresentation;
    QTest::newRow("corrupt entry data") << "corrupt" << ErrorCause::Damaged;
    QTest::newRow("malformed relationships") << "bad rels" << ErrorCause::Damaged;
    QTest::newRow("zip entries encrypted") << "encrypted" << ErrorCause::Encrypted;
}

// Every kind starts from a valid one-slide deck and then replaces or spoils it. For "missing"
// nothing is written, so the path does not exist.
void PackageTest::refusesWhatIsNoPresentation() {
    QFETCH(QString, kind);
    QFETCH(ErrorCause, cause);
    const QString path = dir_.filePath(kind + QStringLiteral(".pptx"));
    pptxfixtures::PptxBuilder deck;
    const int slide = deck.addSlide();
    deck.add(slide, pptxfixtures::shape({QStringLiteral("Rectangle 1")}));
    if (kind == QLatin1String("text")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("just some text, no zip at all");
    } else if (kind == QLatin1String("truncated")) {
        QVERIFY(deck.write(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Cutting the file in half removes the central directory at the end of the zip. The file
        // is still recognisably a zip, so the cause is Damaged rather than NotAPresentation.
        QVERIFY(file.resize(file.size() / 2));
    } else if (kind == QLatin1String("plain zip")) {
        QVERIFY(pptxfixtures::writeZip(path, {{QStringLiteral("readme.txt"), "hello"}}));
    } else if (kind == QLatin1String("docx")) {
        // Replaces the package relationships so that the main document is a word-processing part.
        // The zip is valid, but it holds no presentation.
        deck.setPart(QStringLiteral("_rels/.rels"),
                     relationships("<Relationship Id=\"rId1\" Type=\"http://schemas."
                                   "openxmlformats.org/officeDocument/2006/relationships/"
                                   "officeDocument\" Target=\"word/document.xml\"/>"));
        deck.setPart(QStringLiteral("word/document.xml"),
                     "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/"
                     "2006/main\"><w:body/></w:document>");
        QVERIFY(deck.write(path));
    } else if (kind == QLatin1String("corrupt")) {
        // Stored, so that its bytes can be spoiled in place: the checksum no longer fits.
        const QByteArray slideXml =
            deck.parts().at(pptxfixtures::PptxBuilder::slidePartName(slide));
        std::vector<pptxfixtures::ZipEntry> entries;
        for (const auto& [name, bytes] : deck.parts())
            entries.push_back({name, bytes, false});
        QVERIFY(pptxfixtures::writeZip(path, entries));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray zip = file.readAll();
        file.close();
        const qsizetype at = zip.indexOf(slideXml);
        QVERIFY(at > 0);
        // The replacement has the same length, so sizes and offsets still fit. Only the stored
        // checksum no longer matches the entry's bytes.
        patch(path, at + slideXml.indexOf("Rectangle"), "Rectangel");
    } else if (kind == QLatin1String("encrypted")) {
        std::vector<pptxfixtures::ZipEntry> entries;
        for (const auto& [name, bytes] : deck.parts())
            entries.push_back({name, bytes, true, QStringLiteral("secret")});
        QVERIFY(pptxfixtures::writeZip(path, entries));
    } else if (kind == QLatin1String("bad rels")) {
        // Truncated XML in the presentation's relationships makes the package damaged, not
        // foreign.
        deck.setPart(QStringLiteral("ppt/_rels/presentation.xml.rels"), "<Relationships><oops");
        QVERIFY(deck.write(path));
    }
    auto document = deck::pptx::readPresentation(path, {});
    QVERIFY(!document.ok());
    QCOMPARE(document.error().cause, cause);
    // Every refusal must also carry a readable detail, not just a cause.
    QVERIFY(!document.error().detail.isEmpty());
}

// If a message were built with chained QString::arg calls, the "%2%1" inside the part name would
// be replaced by later arguments. The expected text demands the name appear exactly as given.
void PackageTest::xmlErrorsShowPartNamesAsTheyAre_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("expected");
    // Part names come from the file: "%2" in one must not take the place of another field.
    QTest::newRow("not well-formed")
        << QByteArray("<a><b") << QStringLiteral("/ppt/%2%1.xml is not well-formed XML (");
    QTest::newRow("too many elements")
        << QByteArray(2 * 1000 * 1000 + 1, '<') << QStringLiteral("/ppt/%2%1.xml has more than ");
}

void PackageTest::xmlErrorsShowPartNamesAsTheyAre() {
    QFETCH(QByteArray, xml);
    QFETCH(QString, expected);
    // The second argument is the part name that the error messages quote.
    const auto parsed = deck::package::parseXml(xml, QStringLiteral("/ppt/%2%1.xml"));
    QVERIFY(!parsed.ok());
    // Only the start of the message is fixed. The parser's own wording after it may vary.
    QVERIFY2(parsed.error().detail.startsWith(expected), qPrintable(parsed.error().detail));
}

// Runs the tests with a QCoreApplication, since packages need no GUI. The moc include is required
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(PackageTest)
#include "tst_package.moc"
