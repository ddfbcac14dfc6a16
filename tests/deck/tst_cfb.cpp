// The compound file reader: streams in and out of the mini stream, large files with DIFAT
// sectors, and every kind of broken allocation chain or directory refused as Damaged.
#include "deck/cfb/CompoundFile.h"
#include "fixtures/CfbBuilder.h"

#include <QTest>

using deck::ErrorCause;
using deck::cfb::CompoundFile;
using namespace cfbfixtures;

namespace {

// The bytes come from the index and seed. The i / 251 term shifts the pattern every 251 bytes, so
// equal-sized slices at different offsets differ, and a sector read from the wrong place shows up.
// For example, seed 1 gives 7, 38, 69 for i = 0, 1, 2. A different seed gives different bytes, so
// two streams cannot be swapped unnoticed.
QByteArray pattern(qsizetype size, int seed) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 7 + i / 251) & 0xFF);
    return bytes;
}

// A 300-byte stream, below the 4096-byte cutoff and so in the mini stream, plus a 5000-byte stream
// in regular sectors. Both are under the root.
CfbImage twoStreamFile() {
    CfbBuilder builder;
    builder.addStream(QStringLiteral("Small"), pattern(300, 1));
    builder.addStream(QStringLiteral("Big"), pattern(5000, 2));
    return builder.build();
}

} // namespace

class TestCfb : public QObject {
    Q_OBJECT

private slots:
    // A sector shift of 9 gives 512-byte sectors and 12 gives 4096. Streams under 4096 bytes go in
    // the mini stream, so 4095 and 4096 fall on either side of it. The 128 and 4608 rows fill
    // exactly two 64-byte mini sectors and nine 512-byte sectors.
    void readsStreamsInAndOutOfTheMiniStream_data() {
        QTest::addColumn<int>("sectorShift");
        QTest::addColumn<int>("smallSize");
        QTest::addColumn<int>("bigSize");
        QTest::newRow("version 3") << 9 << 300 << 5000;
        QTest::newRow("version 4") << 12 << 300 << 9000;
        QTest::newRow("exact sector multiples") << 9 << 128 << 4608;
        QTest::newRow("just under and at the cutoff") << 9 << 4095 << 4096;
        QTest::newRow("empty stream") << 9 << 0 << 4097;
    }
    void readsStreamsInAndOutOfTheMiniStream() {
        QFETCH(int, sectorShift);
        QFETCH(int, smallSize);
        QFETCH(int, bigSize);
        CfbBuilder builder(sectorShift);
        builder.addStream(QStringLiteral("Small"), pattern(smallSize, 1));
        builder.addStream(QStringLiteral("Big"), pattern(bigSize, 2));
        builder.addStorage(QStringLiteral("Folder"));
        auto file = CompoundFile::fromBytes(builder.build().bytes);
        QVERIFY2(file.ok(), qPrintable(file ? QString() : file.error().detail));
        // Root entry names come back in the order they were added, storages included.
        QCOMPARE(file->rootEntryNames(),
                 QStringList(
                     {QStringLiteral("Small"), QStringLiteral("Big"), QStringLiteral("Folder")}));
        QCOMPARE(file->readRootStream(QStringLiteral("Small")).value(), pattern(smallSize, 1));
        QCOMPARE(file->readRootStream(QStringLiteral("Big")).value(), pattern(bigSize, 2));
        // A storage is a root entry, but not a stream.
        QVERIFY(file->hasRootEntry(QStringLiteral("Folder")));
        QVERIFY(!file->hasRootStream(QStringLiteral("Folder")));
    }

    // Names are matched without regard to case. A missing stream is reported with the Damaged
    // cause.
    void findsStreamNamesWithoutCase() {
        auto file = CompoundFile::fromBytes(twoStreamFile().bytes);
        QVERIFY(file.ok());
        QVERIFY(file->hasRootStream(QStringLiteral("sMALL")));
        QCOMPARE(file->readRootStream(QStringLiteral("BIG")).value(), pattern(5000, 2));
        auto missing = file->readRootStream(QStringLiteral("Nothing"));
        QVERIFY(!missing.ok());
        QCOMPARE(missing.error().cause, ErrorCause::Damaged);
    }

    // At 512-byte sectors, 7600 KiB is 15200 sectors. At 128 entries per allocation table sector,
    // that needs about 119 table sectors, more than the header's 109 slots.
    void readsAllocationTableListedInDifatSectors() {
        // More than 109 allocation table sectors: the rest are listed in DIFAT sectors.
        CfbBuilder builder;
        const QByteArray large = pattern(7600 * 1024, 3);
        builder.addStream(QStringLiteral("Large"), large);
        builder.addStream(QStringLiteral("Tail"), pattern(700, 4));
        const CfbImage image = builder.build();
        QVERIFY(image.fatSectors.size() > 109);
        QVERIFY(!image.difatSectors.empty());
        auto file = CompoundFile::fromBytes(image.bytes);
        QVERIFY2(file.ok(), qPrintable(file ? QString() : file.error().detail));
        QCOMPARE(file->readRootStream(QStringLiteral("Large")).value(), large);
        QCOMPARE(file->readRootStream(QStringLiteral("Tail")).value(), pattern(700, 4));
    }

    void refusesLoopingDifatChain() {
        // The DIFAT sector names itself as the next one, and the header asks for more
        // allocation table sectors than it lists: following it must stop, not go round.
        CfbBuilder builder;
        builder.addStream(QStringLiteral("Large"), pattern(7600 * 1024, 3));
        CfbImage image = builder.build();
        QCOMPARE(image.difatSectors.size(), std::size_t(1));
        const quint32 difat = image.difatSectors.front();
        const int sectorSize = 1 << image.sectorShift;
        // The last four bytes of a DIFAT sector name the next DIFAT sector; here the sector names
        // itself.
        image.setU32(image.sectorOffset(difat) + sectorSize - 4, difat);
        // One DIFAT sector lists sectorSize/4 - 1 table sectors (127 at 512-byte sectors), giving
        // 236 with the header's 109. Asking for one more forces the reader to follow the
        // self-link.
        image.setU32(44, quint32(109 + sectorSize / 4 - 1 + 1)); // allocation table sectors
        image.setU32(72, 3);                                     // DIFAT sectors
        auto file = CompoundFile::fromBytes(image.bytes);
        QVERIFY(!file.ok());
        QCOMPARE(file.error().cause, ErrorCause::Damaged);
        QVERIFY2(file.error().detail.contains(QStringLiteral("loops")),
                 qPrintable(file.error().detail));
    }

    // Each fault corrupts one link or size of a stream. The stream still opens, and reading it
    // must fail as Damaged with the given fragment in the detail.
    void refusesBrokenStreamChains_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("stream");
        QTest::addColumn<QString>("message");
        QTest::newRow("loop") << "loop"
                              << "Big"
                              << "loops";
        QTest::newRow("loop to itself") << "self"
                                        << "Big"
                                        << "loops";
        QTest::newRow("leaves the file") << "outside"
                                         << "Big"
                                         << "leaves the file";
        QTest::newRow("free sector in chain") << "free"
                                              << "Big"
                                              << "outside the allocation";
        QTest::newRow("ends early") << "short"
                                    << "Big"
                                    << "ends before";
        QTest::newRow("longer than the stream") << "long"
                                                << "Big"
                                                << "longer than";
        QTest::newRow("mini chain loops") << "miniloop"
                                          << "Small"
                                          << "loops";
        QTest::newRow("mini chain leaves the mini stream") << "minioutside"
                                                           << "Small"
                                                           << "mini";
        QTest::newRow("stream larger than the file") << "huge"
                                                     << "Big"
                                                     << "larger than the file";
    }
    void refusesBrokenStreamChains() {
        QFETCH(QString, fault);
        QFETCH(QString, stream);
        QFETCH(QString, message);
        CfbImage image = twoStreamFile();
        const StreamPlacement& big = image.stream(QStringLiteral("Big"));
        const StreamPlacement& small = image.stream(QStringLiteral("Small"));
        // At 512-byte sectors, Big fills 10 sectors and Small fills 5 mini sectors of 64 bytes.
        // "short" ends Big's chain after its fifth sector. "long" keeps the 10-sector chain but
        // claims 4097 bytes, which need only 9 sectors. "minioutside" points past Small's few mini
        // sectors. The size 0x7FFFFFFF exceeds the whole file.
        if (fault == "loop")
            image.setFatEntry(big.sectors.back(), big.sectors[2]);
        else if (fault == "self")
            image.setFatEntry(big.sectors[3], big.sectors[3]);
        else if (fault == "outside")
            image.setFatEntry(big.sectors[1], 100); // inside the table, beyond the file's end
        else if (fault == "free")
            image.setFatEntry(big.sectors[1], freeSector);
        else if (fault == "short")
            image.setFatEntry(big.sectors[4], endOfChain);
        else if (fault == "long")
            image.setDirectoryU32(big.entryIndex, direntry::size, 4097);
        else if (fault == "miniloop")
            image.setMiniFatEntry(small.sectors[3], small.sectors[0]);
        else if (fault == "minioutside")
            image.setMiniFatEntry(small.sectors[1], 120);
        else if (fault == "huge")
            image.setDirectoryU32(big.entryIndex, direntry::size, 0x7FFFFFFF);
        // These faults are only found when a stream is read, so opening the file must still
        // succeed.
        auto file = CompoundFile::fromBytes(image.bytes);
        QVERIFY2(file.ok(), qPrintable(file ? QString() : file.error().detail));
        auto bytes = file->readRootStream(stream);
        QVERIFY(!bytes.ok());
        QCOMPARE(bytes.error().cause, ErrorCause::Damaged);
        QVERIFY2(bytes.error().detail.contains(message), qPrintable(bytes.error().detail));
        // The other stream is still there to be read.
        const QString other = stream == "Big" ? QStringLiteral("Small") : QStringLiteral("Big");
        QVERIFY(file->readRootStream(other).ok());
    }

    // These faults must be caught when the file is opened. Only a wrong signature gives
    // NotAPresentation; every other fault gives Damaged.
    void refusesBrokenStructure_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("cause");
        QTest::newRow("truncated header") << "truncated" << int(ErrorCause::Damaged);
        QTest::newRow("cut inside the first sectors") << "cut" << int(ErrorCause::Damaged);
        QTest::newRow("wrong signature") << "signature" << int(ErrorCause::NotAPresentation);
        QTest::newRow("sector shift 10") << "shift" << int(ErrorCause::Damaged);
        QTest::newRow("mini sector shift 7") << "minishift" << int(ErrorCause::Damaged);
        QTest::newRow("version 5") << "version" << int(ErrorCause::Damaged);
        QTest::newRow("too many allocation sectors") << "fatcount" << int(ErrorCause::Damaged);
        QTest::newRow("directory cycle") << "cycle" << int(ErrorCause::Damaged);
        QTest::newRow("sibling back to the root") << "rootcycle" << int(ErrorCause::Damaged);
        QTest::newRow("link to a missing entry") << "dangling" << int(ErrorCause::Damaged);
        QTest::newRow("directory chain loops") << "dirloop" << int(ErrorCause::Damaged);
        QTest::newRow("first entry is no root") << "noroot" << int(ErrorCause::Damaged);
    }
    void refusesBrokenStructure() {
        QFETCH(QString, fault);
        QFETCH(int, cause);
        CfbImage image = twoStreamFile();
        // The header holds the major version at offset 26, the sector shift at 30, the mini sector
        // shift at 32 and the allocation table sector count at 44. Truncating to 300 bytes cuts
        // inside the header. Directory entries are 0 root, 1 Small and 2 Big. "noroot" sets the
        // first entry's type to 2, which marks a stream, not a root.
        if (fault == "truncated")
            image.bytes.truncate(300);
        else if (fault == "cut")
            image.bytes.truncate(image.sectorOffset(1) + 10);
        else if (fault == "signature")
            image.bytes[0] = 'X';
        else if (fault == "shift")
            image.setU16(30, 10);
        else if (fault == "minishift")
            image.setU16(32, 7);
        else if (fault == "version")
            image.setU16(26, 5);
        else if (fault == "fatcount")
            image.setU32(44, 5000);
        else if (fault == "cycle")
            image.setDirectoryU32(2, direntry::rightSibling, 1); // Big -> Small -> Big
        else if (fault == "rootcycle")
            image.setDirectoryU32(2, direntry::leftSibling, 0);
        else if (fault == "dangling")
            image.setDirectoryU32(1, direntry::leftSibling, 4000);
        else if (fault == "dirloop")
            image.setFatEntry(image.directorySectors.back(), image.directorySectors.front());
        else if (fault == "noroot")
            image.bytes[image.sectorOffset(image.directorySectors.front()) + direntry::type] = 2;
        auto file = CompoundFile::fromBytes(image.bytes);
        QVERIFY(!file.ok());
        QCOMPARE(int(file.error().cause), cause);
        // A refusal must always carry a readable detail, not just a cause.
        QVERIFY(!file.error().detail.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCfb)
#include "tst_cfb.moc"
