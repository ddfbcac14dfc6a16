// The zip reader under the package: what it reads (stored and deflated entries, data
// descriptors, ZIP64, names in UTF-8 or code page 437, comments, bytes around the zip) and the
// damage it refuses with a named cause, on zips laid out byte by byte.
#include "deck/package/ZipArchive.h"
#include "fixtures/ZipLayout.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <zlib.h>

using deck::ErrorCause;
using deck::package::PackageLimits;
using deck::package::ZipArchive;
using zipfixtures::LaidOut;
using zipfixtures::RawEntry;
using zipfixtures::ZipLayout;

// Registering ErrorCause lets it be used as the "cause" column below.
Q_DECLARE_METATYPE(deck::ErrorCause)

namespace {

// The text is repeated XML-like lines, which compress well, cut to exactly the number of bytes
// asked for.
QByteArray text(int bytes) {
    QByteArray data;
    for (int i = 0; data.size() < bytes; ++i)
        data += "<a:t>line " + QByteArray::number(i) + "</a:t>\n";
    return data.left(bytes);
}

// A linear congruential sequence with a fixed seed of 99 gives the same bytes on every run. Taking
// the top byte of each state makes the data barely compressible.
QByteArray noise(int bytes) {
    QByteArray data(bytes, '\0');
    quint32 state = 99;
    for (char& byte : data) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    return data;
}

// This is zlib's CRC-32 started from 0, the checksum that a Unicode path field holds for the
// header name it stands for.
std::uint32_t crcOf(const QByteArray& bytes) {
    return std::uint32_t(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// Two entries, a deflated one first and a stored one: the first is the one spoiled.
ZipLayout twoEntries() {
    ZipLayout layout;
    layout.entries.push_back({"ppt/slides/slide1.xml", text(3000)});
    layout.entries.push_back({"ppt/media/image1.png", noise(500), 0});
    return layout;
}

// The layout is laid out and the spoil callback then edits the bytes in place, using the offsets
// the layout recorded. With no callback the bytes come back unchanged.
QByteArray spoiled(ZipLayout layout, const std::function<void(LaidOut&)>& spoil = {}) {
    LaidOut out = zipfixtures::layOut(layout);
    if (spoil)
        spoil(out);
    return out.bytes;
}

} // namespace

class ZipArchiveTest : public QObject {
    Q_OBJECT

private slots:
    void readsEntries_data();
    void readsEntries();
    void readsDeflatedDataWhoseSizeLies_data();
    void readsDeflatedDataWhoseSizeLies();
    void refusesDamage_data();
    void refusesDamage();

private:
    QString write(const QByteArray& bytes);

    // The temporary folder lives as long as the test object. Every write() call reuses test.zip
    // inside it, so each row overwrites the one before.
    QTemporaryDir dir_;
};

// If the file cannot be written, an empty path is returned, so the later open fails and the row
// fails with it.
QString ZipArchiveTest::write(const QByteArray& bytes) {
    const QString path = dir_.filePath(QStringLiteral("test.zip"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void ZipArchiveTest::readsEntries_data() {
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArrayList>("contents");

    const QByteArray large = text(200 * 1024); // inflated over several steps
    const QByteArray small = noise(700);
    {
        ZipLayout layout;
        // Both empty entries check that empty data reads back as empty, whether the entry is
        // stored or deflated.
        layout.entries = {{"a.xml", large}, {"b.png", small, 0}, {"c.xml", {}}, {"d.bin", {}, 0}};
        QTest::newRow("stored, deflated and empty")
            << spoiled(layout) << QStringList{"a.xml", "b.png", "c.xml", "d.bin"}
            << QByteArrayList{large, small, {}, {}};
    }
    {
        ZipLayout layout;
        layout.entries = {{"a.xml", large}, {"b.png", small, 0}};
        for (RawEntry& entry : layout.entries)
            entry.dataDescriptor = true;
        QTest::newRow("data descriptors")
            << spoiled(layout) << QStringList{"a.xml", "b.png"} << QByteArrayList{large, small};
    }
    {
        ZipLayout layout;
        layout.entries = {{"a.xml", large}, {"b.png", small, 0}};
        // Only the second entry gets a descriptor here, so ZIP64 sizes are read with and without
        // one.
        layout.entries[1].dataDescriptor = true;
        for (RawEntry& entry : layout.entries)
            entry.zip64 = true;
        layout.zip64End = true;
        QTest::newRow("ZIP64 sizes, offsets and end record")
            << spoiled(layout) << QStringList{"a.xml", "b.png"} << QByteArrayList{large, small};
    }
    QTest::newRow("empty archive") << spoiled({}) << QStringList{} << QByteArrayList{};
    {
        // Some writers put the low bits of a count into the end record.
        ZipLayout layout;
        layout.entries = {{"a.xml", large}, {"b.png", small, 0}};
        layout.zip64End = true;
        QTest::newRow("ZIP64 end record over an end record with other values")
            << spoiled(layout,
                       [](LaidOut& out) { zipfixtures::put16(out.bytes, out.endOffset + 10, 5); })
            << QStringList{"a.xml", "b.png"} << QByteArrayList{large, small};
    }
    {
        ZipLayout layout;
        // Entries whose names end in "/" are folders, and only the file is expected back.
        layout.entries = {{"ppt/", {}, 0}, {"ppt/media/", {}, 0}, {"ppt/a.xml", small}};
        QTest::newRow("folders left out")
            << spoiled(layout) << QStringList{"ppt/a.xml"} << QByteArrayList{small};
    }
    {
        const QByteArray utf8 = QStringLiteral("ppt/média/画像.png").toUtf8();
        ZipLayout layout;
        // 0x0800 is general-purpose flag bit 11, the UTF-8 mark. The second entry carries the same
        // bytes without the flag and must still decode as UTF-8.
        layout.entries = {{utf8, small, 0, 0x0800}, {"x/" + utf8, small, 0}};
        QTest::newRow("UTF-8 names, flagged or not")
            << spoiled(layout)
            << QStringList{QStringLiteral("ppt/média/画像.png"),
                           QStringLiteral("x/ppt/média/画像.png")}
            << QByteArrayList{small, small};
    }
    {
        // 0x82 is "é" and 0xE1 "ß" in code page 437; alone they are no UTF-8.
        const QByteArray cp437 = "caf\x82 \xE1.xml";
        // This starts an Info-ZIP Unicode Path extra field: the id bytes, a two-byte size filled
        // in below, and version 1. The CRC-32 of the header name follows, then the name in UTF-8.
        QByteArray unicodePath("\x75\x70\x00\x00\x01", 5);
        const QByteArray named = QStringLiteral("café ☕.xml").toUtf8();
        unicodePath.resize(5 + 4);
        zipfixtures::put32(unicodePath, 5, crcOf(cp437));
        unicodePath += named;
        // The field size counts everything after the 4-byte id and size header.
        zipfixtures::put16(unicodePath, 2, std::uint16_t(unicodePath.size() - 4));
        // The stale copy carries the CRC of a different name, so it does not fit the header name
        // it is attached to.
        QByteArray stale = unicodePath;
        zipfixtures::put32(stale, 5, crcOf("other name"));
        ZipLayout layout;
        // The expected names show each case: the first entry decoded from code page 437, the
        // second renamed by its fitting field, and the third falling back to code page 437 because
        // its field is stale.
        layout.entries = {{cp437, small, 0}, {"u/" + cp437, small, 0}, {"s/" + cp437, small, 0}};
        layout.entries[1].centralExtra = unicodePath;
        // Entry 1's field now holds the CRC of its own header name, so the field's name, without
        // the "u/" prefix, replaces it.
        zipfixtures::put32(layout.entries[1].centralExtra, 5, crcOf("u/" + cp437));
        layout.entries[2].centralExtra = stale;
        QTest::newRow("code page 437 names, and a Unicode path field only where it fits")
            << spoiled(layout)
            << QStringList{QStringLiteral("café ß.xml"), QStringLiteral("café ☕.xml"),
                           QStringLiteral("s/café ß.xml")}
            << QByteArrayList{small, small, small};
    }
    {
        ZipLayout layout;
        layout.entries = {{"a.xml", large}};
        // The longest comment there is, holding what looks like another end record.
        layout.comment = QByteArray("PK\x05\x06", 4) + QByteArray(0xFFFF - 4, '\0');
        QTest::newRow("comment of 65535 bytes")
            << spoiled(layout) << QStringList{"a.xml"} << QByteArrayList{large};
    }
    {
        ZipLayout layout;
        layout.prefix = QByteArray(1000, 'X');
        layout.entries = {{"a.xml", large}, {"b.png", small, 0}};
        QTest::newRow("bytes before the first entry, counted in the offsets")
            << spoiled(layout) << QStringList{"a.xml", "b.png"} << QByteArrayList{large, small};
    }
    {
        ZipLayout layout;
        layout.entries = {{"a.xml", large}};
        // Bytes are appended after the comment, so the end record no longer finishes where the
        // file ends.
        QTest::newRow("bytes after the end record")
            << spoiled(layout) + QByteArray(300, 'Z') << QStringList{"a.xml"}
            << QByteArrayList{large};
    }
}

// Every entry is read with INT64_MAX as the second argument. The entry's reported size must equal
// the length read, and the names and contents must match in directory order.
void ZipArchiveTest::readsEntries() {
    QFETCH(QByteArray, zip);
    QFETCH(QStringList, names);
    QFETCH(QByteArrayList, contents);
    auto archive = ZipArchive::open(write(zip), {});
    QVERIFY2(archive.ok(), qPrintable(archive.ok() ? QString() : archive.error().detail));
    QStringList read;
    QByteArrayList unpacked;
    for (const auto& entry : (*archive)->entries()) {
        read << entry.name;
        auto bytes = (*archive)->read(entry, INT64_MAX);
        QVERIFY2(bytes.ok(), qPrintable(bytes.ok() ? QString() : bytes.error().detail));
        QCOMPARE(entry.size, bytes->size());
        unpacked << *bytes;
    }
    QCOMPARE(read, names);
    QCOMPARE(unpacked, contents);
}

void ZipArchiveTest::readsDeflatedDataWhoseSizeLies_data() {
    QTest::addColumn<qint64>("declared");
    // The first entry really holds 3000 bytes, so one row declares 100 more and the other 100
    // fewer.
    QTest::newRow("declared larger than the data") << qint64(3100);
    QTest::newRow("declared smaller than the data") << qint64(2900);
}

void ZipArchiveTest::readsDeflatedDataWhoseSizeLies() {
    // Inflated data whose CRC-32 fits is read as it is; the declared size only guided the limits.
    QFETCH(qint64, declared);
    ZipLayout layout = twoEntries();
    layout.entries[0].declaredSize = std::uint64_t(declared);
    auto archive = ZipArchive::open(write(spoiled(layout)), {});
    QVERIFY(archive.ok());
    const auto& entry = (*archive)->entries().front();
    // The entry reports the declared size, even though reading it returns the real 3000 bytes.
    QCOMPARE(entry.size, declared);
    auto bytes = (*archive)->read(entry, INT64_MAX);
    QVERIFY2(bytes.ok(), qPrintable(bytes.ok() ? QString() : bytes.error().detail));
    QCOMPARE(*bytes, layout.entries[0].data);
}

void ZipArchiveTest::refusesDamage_data() {
    QTest::addColumn<QByteArray>("zip");
    // When whenOpened is true, open must fail. Otherwise open succeeds and reading the first entry
    // fails.
    QTest::addColumn<bool>("whenOpened"); // or else when the first entry is read
    QTest::addColumn<ErrorCause>("cause");

    const LaidOut plain = zipfixtures::layOut(twoEntries());
    // Text with no end record counts as not a presentation at all, not as damage.
    QTest::newRow("text") << QByteArray("just some text, no zip at all") << true
                          << ErrorCause::NotAPresentation;
    // Every cut drops the end record, or part of it, from the file.
    QTest::newRow("cut in the first entry's data")
        << plain.bytes.left(plain.localOffsets[0] + 60) << true << ErrorCause::Damaged;
    QTest::newRow("cut in the directory")
        << plain.bytes.left(plain.directoryOffset + 50) << true << ErrorCause::Damaged;
    // This cut keeps only 12 of the end record's fixed 22 bytes.
    QTest::newRow("cut in the end record")
        << plain.bytes.left(plain.endOffset + 12) << true << ErrorCause::Damaged;
    {
        ZipLayout layout = twoEntries();
        layout.comment = QByteArray(100, 'c');
        // The comment length still says 100, but only 70 bytes of the comment are left.
        QTest::newRow("cut in the comment")
            << spoiled(layout).chopped(30) << true << ErrorCause::Damaged;
    }

    // The first entry is changed before layout, so its local and central headers agree with each
    // other. The problem only shows when its data is read.
    const auto withFirst = [](const std::function<void(RawEntry&)>& change) {
        ZipLayout layout = twoEntries();
        change(layout.entries[0]);
        return spoiled(layout);
    };
    // The stored data is really 3000 bytes. With no compressed stream to mark where it ends, the
    // 100 missing bytes are refused.
    QTest::newRow("stored entry declared larger than its data") << withFirst([](RawEntry& entry) {
        entry.method = 0;
        entry.declaredSize = 3100;
    }) << false << ErrorCause::Damaged;
    QTest::newRow("CRC-32 mismatch")
        << withFirst([](RawEntry& entry) { entry.declaredCrc = 0x12345678; }) << false
        << ErrorCause::Damaged;
    // Flag bit 0 marks an encrypted entry.
    QTest::newRow("encrypted") << withFirst([](RawEntry& entry) { entry.flags = 0x0001; }) << false
                               << ErrorCause::Encrypted;
    QTest::newRow("AES method") << withFirst([](RawEntry& entry) { entry.method = 99; }) << false
                                << ErrorCause::Encrypted;
    QTest::newRow("unknown method") << withFirst([](RawEntry& entry) { entry.method = 12; })
                                    << false << ErrorCause::UnsupportedFormat;

    // Unlike withFirst, this edits the bytes after layout, so the headers can disagree with each
    // other.
    const auto damage = [&](const std::function<void(LaidOut&)>& spoil) {
        return spoiled(twoEntries(), spoil);
    };
    QTest::newRow("directory offset past the end") << damage([](LaidOut& out) {
        // Offset 16 of the end record is the directory's offset, set here far past the end of the
        // file.
        zipfixtures::put32(out.bytes, out.endOffset + 16, 0x7FFFFF00);
    }) << true << ErrorCause::Damaged;
    QTest::newRow("more entries than the directory holds") << damage([](LaidOut& out) {
        // Offsets 8 and 10 are the entry counts for this disk and in total.
        zipfixtures::put16(out.bytes, out.endOffset + 8, 50);
        zipfixtures::put16(out.bytes, out.endOffset + 10, 50);
    }) << true << ErrorCause::Damaged;
    QTest::newRow("bytes left after the last record") << damage([](LaidOut& out) {
        // The counts say 1 while the directory holds 2 records, so the second record is left over.
        zipfixtures::put16(out.bytes, out.endOffset + 8, 1);
        zipfixtures::put16(out.bytes, out.endOffset + 10, 1);
    }) << true << ErrorCause::Damaged;
    QTest::newRow("several disks")
        << damage([](LaidOut& out) { zipfixtures::put16(out.bytes, out.endOffset + 4, 1); }) << true
        << ErrorCause::UnsupportedFormat;
    QTest::newRow("two records share one local header") << damage([](LaidOut& out) {
        // Offset 42 of a central record is its local header's offset. Pointing the second record
        // at the first entry's header makes the two share it.
        zipfixtures::put32(out.bytes, out.centralOffsets[1] + 42,
                           std::uint32_t(out.localOffsets[0]));
    }) << true << ErrorCause::Damaged;
    QTest::newRow("packed size runs into the next entry") << damage([](LaidOut& out) {
        const auto next = std::uint32_t(out.localOffsets[1] - out.localOffsets[0]);
        // Offset 20 of a central record is the packed size. Setting it to the distance between the
        // two local headers makes the data, which starts after the first header, reach into the
        // second entry.
        zipfixtures::put32(out.bytes, out.centralOffsets[0] + 20, next);
    }) << true << ErrorCause::Damaged;
    QTest::newRow("ZIP64 marker without its field") << damage([](LaidOut& out) {
        // Offset 24 is the unpacked size. 0xFFFFFFFF says a ZIP64 extra field holds the real
        // value, and this record has none.
        zipfixtures::put32(out.bytes, out.centralOffsets[0] + 24, 0xFFFFFFFF);
    }) << true << ErrorCause::Damaged;
    QTest::newRow("local header without its signature")
        << damage([](LaidOut& out) { zipfixtures::put32(out.bytes, out.localOffsets[0], 0); })
        << false << ErrorCause::Damaged;
    QTest::newRow("local header with another method")
        << damage([](LaidOut& out) { zipfixtures::put16(out.bytes, out.localOffsets[0] + 8, 0); })
        << false << ErrorCause::Damaged;
    QTest::newRow("local name so long the data passes the next entry") << damage([](LaidOut& out) {
        // Offset 26 of the local header is the name length.
        zipfixtures::put16(out.bytes, out.localOffsets[0] + 26, 0xFFFF);
    }) << false << ErrorCause::Damaged;
    // The packed size is cut by 20 in both the local header (offset 18) and the central record
    // (offset 20), so the headers agree and open succeeds. Inflating then runs out of input.
    QTest::newRow("deflated data cut short") << damage([](LaidOut& out) {
        const qsizetype local = out.localOffsets[0];
        const qsizetype central = out.centralOffsets[0];
        const std::uint32_t shorter =
            qFromLittleEndian<std::uint32_t>(out.bytes.constData() + central + 20) - 20;
        zipfixtures::put32(out.bytes, local + 18, shorter);
        zipfixtures::put32(out.bytes, central + 20, shorter);
    }) << false << ErrorCause::Damaged;
    QTest::newRow("deflated data broken") << damage([](LaidOut& out) {
        // A local header has 30 fixed bytes, and "ppt/slides/slide1.xml" is 21 bytes long, so this
        // is where the deflated stream starts. Forty bytes of it, from its tenth byte on, are
        // overwritten with 0xFF.
        const qsizetype data = out.localOffsets[0] + 30 + 21;
        for (qsizetype i = 0; i < 40; ++i)
            out.bytes[data + 10 + i] = char(0xFF);
    }) << false << ErrorCause::Damaged;

    ZipLayout zip64 = twoEntries();
    zip64.zip64End = true;
    QTest::newRow("ZIP64 end record missing") << spoiled(zip64, [](LaidOut& out) {
        // The ZIP64 locator sits in the 20 bytes before the end record, and its 8-byte pointer to
        // the ZIP64 end record starts 12 bytes before the end record. Pointing it at offset 7
        // finds no record there.
        zipfixtures::put32(out.bytes, out.endOffset - 12, 7);
    }) << true << ErrorCause::Damaged;
    QTest::newRow("ZIP64 count past any directory") << spoiled(zip64, [](LaidOut& out) {
        // The ZIP64 end record is 56 bytes long and comes just before the 20-byte locator. Its
        // fields at 24 and 32 are the entry counts, here set to all 0xFF.
        const qsizetype record = out.endOffset - 20 - 56;
        for (const int field : {24, 32})
            for (int i = 0; i < 8; ++i)
                out.bytes[record + field + i] = char(0xFF);
    }) << true << ErrorCause::Damaged;
}

void ZipArchiveTest::refusesDamage() {
    QFETCH(QByteArray, zip);
    QFETCH(bool, whenOpened);
    QFETCH(ErrorCause, cause);
    auto archive = ZipArchive::open(write(zip), {});
    if (whenOpened) {
        QVERIFY(!archive.ok());
        QCOMPARE(archive.error().cause, cause);
        // Either way, the error must carry a non-empty detail along with its cause.
        QVERIFY(!archive.error().detail.isEmpty());
        return;
    }
    QVERIFY2(archive.ok(), qPrintable(archive.ok() ? QString() : archive.error().detail));
    // Open must have listed the first entry, so front() has something to read.
    QVERIFY(!(*archive)->entries().empty());
    auto bytes = (*archive)->read((*archive)->entries().front(), INT64_MAX);
    QVERIFY(!bytes.ok());
    QCOMPARE(bytes.error().cause, cause);
    QVERIFY(!bytes.error().detail.isEmpty());
}

QTEST_GUILESS_MAIN(ZipArchiveTest)
#include "tst_zip_archive.moc"
