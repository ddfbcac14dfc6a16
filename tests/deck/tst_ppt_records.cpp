// The record layer of binary presentations: records bounded by their parents, nesting
// bounded, the chain of saved edits and its recovery when it is broken, and the refusal of
// files that are no readable presentation (encrypted, PowerPoint 95, Word or Excel files).
#include "deck/Open.h"
#include "deck/ppt/PptDocument.h"
#include "deck/ppt/Records.h"
#include "deck/ppt/ShapeProperties.h"
#include "fixtures/CfbBuilder.h"
#include "fixtures/PptRecordBuilder.h"

#include <QTemporaryDir>
#include <QTest>

using deck::ErrorCause;
using namespace pptfixtures;

namespace {

// One default shape with the given id. The name the reader makes from the id shows which save a
// slide came from: 1026 gives "Picture 2" and 2055 gives "Picture 7".
QByteArray onePictureDrawing(quint32 shapeId = 1026) {
    ShapeDescription frame;
    frame.id = shapeId;
    return drawing({shape(frame)});
}

deck::Result<deck::Document> read(const deck::ppt::PptStreams& streams) {
    return deck::ppt::readPptStreams(streams, QStringLiteral("test.ppt"));
}

// A record header holds a two-byte version and instance field before its two-byte type, so the
// match is moved back 2 bytes to the header's start. It takes the first match at or after from,
// wherever those bytes occur.
qsizetype indexOfRecord(const QByteArray& bytes, quint16 type, qsizetype from = 0) {
    return bytes.indexOf(u16(type), from) - 2;
}

// Overwrites four bytes in place with u32(value); the array keeps its size.
void patchU32(QByteArray& bytes, qsizetype offset, quint32 value) {
    bytes.replace(offset, 4, u32(value));
}

} // namespace

class TestPptRecords : public QObject {
    Q_OBJECT

private slots:
    void readsChildrenWithinTheirParent() {
        // Each child has an 8-byte header and an 8-byte body, and the parent holds exactly the two
        // of them.
        const QByteArray bytes = container(
            0xF004, {atom(0xF00A, QByteArray(8, '\0'), 75, 2), atom(0xF010, QByteArray(8, '\0'))});
        const deck::ppt::RecordReader records(bytes);
        auto parent = records.recordAt(0);
        QVERIFY(parent.ok());
        QVERIFY(parent->isContainer());
        auto children = records.children(parent.value(), 0);
        QVERIFY(children.ok());
        QCOMPARE(children->size(), std::size_t(2));
        QCOMPARE(children->at(0).type, quint16(0xF00A));
        QCOMPARE(children->at(0).instance, quint16(75));
        QCOMPARE(children->at(0).version, quint8(2));
        // The second child follows the parent's 8-byte header and the first child's 16 bytes: 8 +
        // 16.
        QCOMPARE(children->at(1).offset, qsizetype(8 + 16));
    }

    // A shape's tables merge with the first entry of each id winning: within a table and over
    // the tables read after it, simple and complex alike.
    void mergesPropertyTablesFirstEntryFirst() {
        // The string "AB" in UTF-16 with its terminator; the reader's text drops the terminator.
        const QByteArray name = QByteArray("A\0B\0\0\0", 6);
        const QByteArray later = QByteArray("Z\0\0\0", 4);
        const auto simple = [](quint16 id, quint32 value) {
            return Property{id, value, std::nullopt, false};
        };
        const auto complex = [](quint16 id, const QByteArray& data) {
            return Property{id, 0, data, false};
        };
        // Worked through: 0x0181 is 11, and the 33 later in the same table loses. 0x0004 is 22,
        // and the second table's 44 loses. 0x01C0 exists only in the second table. 0x0380 keeps
        // "AB" from its first entry. The second table has record type 0xF121 and still merges like
        // the first.
        const QByteArray bytes = container(
            0xF004, {propertyTable({simple(0x0181, 11), simple(0x0004, 22), simple(0x0181, 33),
                                    complex(0x0380, name), complex(0x0380, later)}),
                     propertyTable({simple(0x0004, 44), simple(0x01C0, 55), complex(0x0380, later)},
                                   0xF121)});
        const deck::ppt::RecordReader records(bytes);
        const auto parent = records.recordAt(0);
        QVERIFY(parent.ok());
        const auto tables = records.children(parent.value(), 0);
        QVERIFY(tables.ok());
        QCOMPARE(tables->size(), std::size_t(2));
        deck::ppt::ShapeProperties properties;
        // Tables are added in stream order, and that order decides which duplicate wins.
        for (const deck::ppt::Record& table : *tables)
            QVERIFY(properties.add(records, table).ok());
        QCOMPARE(properties.value(0x0181), std::optional<quint32>(11));
        QCOMPARE(properties.value(0x0004), std::optional<quint32>(22));
        QCOMPARE(properties.value(0x01C0), std::optional<quint32>(55));
        // Ids never given yield empty optionals, for simple and complex reads alike.
        QCOMPARE(properties.value(0x0100), std::optional<quint32>());
        QCOMPARE(properties.text(0x0380), std::optional<QString>(QStringLiteral("AB")));
        QCOMPARE(properties.complex(0x0381), std::optional<QByteArray>());
    }

    void refusesRecordsLeavingTheirParent_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("atom longer than its container") << "atom";
        QTest::newRow("child header cut by the parent's end") << "header";
        QTest::newRow("drawing record in a slide") << "drawing";
        QTest::newRow("document container past the stream's end") << "document";
        QTest::newRow("property table with more entries than bytes") << "properties";
    }
    void refusesRecordsLeavingTheirParent() {
        // Two rows damage bare records; the others damage a full built presentation.
        QFETCH(QString, fault);
        if (fault == "atom" || fault == "header") {
            QByteArray bytes = container(0xF004, {atom(0xF00A, QByteArray(8, '\0'), 75, 2),
                                                  atom(0xF010, QByteArray(8, '\0'))});
            if (fault == "atom")
                patchU32(bytes, 8 + 4, 9); // the OfficeArtFSP claims one byte more
            else
                patchU32(bytes, 4, 8 + 16 + 4); // the container ends inside the second header
            // Bytes past the parent do exist, so the refusal comes from the parent's length and
            // not from the end of the buffer.
            bytes.append(QByteArray(64, '\0'));
            const deck::ppt::RecordReader records(bytes);
            // Reading the parent itself succeeds; only reading its children must fail.
            auto children = records.children(records.recordAt(0).value(), 0);
            QVERIFY(!children.ok());
            QCOMPARE(children.error().cause, ErrorCause::Damaged);
            return;
        }
        PresentationBuilder builder;
        ShapeDescription frame;
        // A single 6-byte property entry, which the "properties" row's instance outgrows.
        frame.properties = {fixedProperty(0x0004, 10)};
        builder.addSlide(drawing({shape(frame)}));
        deck::ppt::PptStreams streams = builder.streams();
        if (fault == "drawing") {
            // The drawing record's length becomes 5000, far more than its parent holds.
            const qsizetype fdg = indexOfRecord(streams.document, 0xF008);
            patchU32(streams.document, fdg + 4, 5000);
        } else if (fault == "document") {
            // The first record's length becomes the whole stream's size, so with its 8-byte header
            // it ends 8 bytes past the stream.
            patchU32(streams.document, 4, quint32(streams.document.size()));
        } else if (fault == "properties") {
            const qsizetype table = indexOfRecord(streams.document, 0xF00B);
            streams.document[table] = char(0x53); // instance 5: 30 bytes of entries in 6
        }
        auto document = read(streams);
        QVERIFY(!document.ok());
        QCOMPARE(document.error().cause, ErrorCause::Damaged);
    }

    void boundsNestingOfGroups_data() {
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("readable");
        QTest::newRow("20 nested groups") << 20 << true;
        QTest::newRow("100 nested groups") << 100 << false;
        QTest::newRow("200 nested groups") << 200 << false;
    }
    void boundsNestingOfGroups() {
        QFETCH(int, levels);
        QFETCH(bool, readable);
        ShapeDescription member;
        member.id = 2000;
        member.childAnchor = true;
        QByteArray inner = shape(member);
        // Groups are built from the inside out: each level wraps the previous one, and only the
        // outermost group, the top-level shape, has no child anchor.
        for (int level = 0; level < levels; ++level) {
            ShapeDescription groupShape;
            groupShape.id = quint32(1100 + level);
            groupShape.childAnchor = level + 1 < levels;
            inner = group(groupShape, QRect(0, 0, 576, 576), {inner});
        }
        PresentationBuilder builder;
        builder.addSlide(drawing({inner}));
        auto document = read(builder.streams());
        // 20 levels are read. 100 levels and more are refused as a limit, not as damage.
        QCOMPARE(document.ok(), readable);
        if (!readable) {
            QCOMPARE(document.error().cause, ErrorCause::LimitExceeded);
            return;
        }
        const deck::Shape* shape = &document->slides.at(0).shapes.at(0);
        // levels - 1 steps from the outermost group reach the innermost one. Its one child is the
        // member, whose id 2000 gives "Picture 976".
        for (int level = 1; level < levels; ++level)
            shape = &shape->children.at(0);
        QCOMPARE(shape->children.at(0).name, QStringLiteral("Picture 976"));
    }

    void newerSavedEditsWin() {
        PresentationBuilder builder;
        builder.addSlide(onePictureDrawing(1026));
        builder.addSlide(onePictureDrawing(2050));
        // The edit replaces slide index 1, so slide 0 keeps its first save.
        builder.addEdit(1, onePictureDrawing(2055)); // the second slide saved again
        auto document = read(builder.streams());
        QVERIFY2(document.ok(), qPrintable(document ? QString() : document.error().detail));
        QCOMPARE(document->slides.size(), std::size_t(2));
        QCOMPARE(document->slides[0].shapes.at(0).name, QStringLiteral("Picture 2"));
        QCOMPARE(document->slides[1].shapes.at(0).name, QStringLiteral("Picture 7"));
    }

    // Saved twice: slide 1 replaced by the second save. Other readers rebuild such a file from
    // the edits they find in the document stream, and so does ours.
    void recoversBrokenEditChains_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("shapes"); // the first shape of each slide
        // 1031 from the second save gives "Picture 7" on slide 0, and 1027 gives "Picture 3" on
        // slide 1. The last row falls back to the first save's 1026, "Picture 2".
        const QStringList intact{"Picture 7", "Picture 3"};
        QTest::newRow("intact") << "" << intact;
        QTest::newRow("newest edit points to itself") << "loop" << intact;
        QTest::newRow("older edit points to the newest") << "cycle" << intact;
        QTest::newRow("current edit offset points nowhere") << "nowhere" << intact;
        QTest::newRow("current edit offset past the stream") << "past" << intact;
        QTest::newRow("older edit offset past the stream") << "older past" << intact;
        QTest::newRow("no Current User stream") << "no user" << intact;
        QTest::newRow("no CurrentUserAtom") << "nouser" << intact;
        // The newest edit is unusable: the save before it is what there is.
        QTest::newRow("newest directory offset points at another record")
            << "directory" << QStringList{"Picture 2", "Picture 3"};
    }
    void recoversBrokenEditChains() {
        QFETCH(QString, fault);
        QFETCH(QStringList, shapes);
        PresentationBuilder builder;
        // Two slides, then a second save that replaces slide 0.
        builder.addSlide(onePictureDrawing(1026));
        builder.addSlide(onePictureDrawing(1027));
        builder.addEdit(0, onePictureDrawing(1031));
        deck::ppt::PptStreams streams = builder.streams();
        const qsizetype olderEdit = indexOfRecord(streams.document, 0x0FF5);
        // Starting 10 bytes on skips the first match, so the second 0x0FF5 record is the newer
        // edit.
        const qsizetype newestEdit = indexOfRecord(streams.document, 0x0FF5, olderEdit + 10);
        // In an edit atom, after its 8-byte header, the rows use body offset 8 as the previous
        // edit's offset, 12 as the persist directory's offset and 16 as the document's persist id.
        // In the current-user stream, body offset 8 holds the current edit's offset.
        if (fault == "loop")
            patchU32(streams.document, newestEdit + 8 + 8, quint32(newestEdit));
        else if (fault == "cycle")
            patchU32(streams.document, olderEdit + 8 + 8, quint32(newestEdit));
        else if (fault == "nowhere")
            patchU32(streams.currentUser, 8 + 8, 12);
        else if (fault == "past")
            patchU32(streams.currentUser, 8 + 8, 0x7FFFFFF0);
        else if (fault == "older past")
            patchU32(streams.document, newestEdit + 8 + 8, 0x7FFFFFF0);
        else if (fault == "no user")
            streams.currentUser.clear();
        else if (fault == "nouser")
            streams.currentUser = atom(0x0FF5, QByteArray(40, '\0'));
        else if (fault == "directory")
            patchU32(streams.document, newestEdit + 8 + 12, 0);
        // Every row here expects a document, so a failed read prints its detail.
        auto document = read(streams);
        QVERIFY2(document.ok(), qPrintable(document ? QString() : document.error().detail));
        QStringList firstShapes;
        for (const deck::Slide& slide : document->slides) {
            // Whichever save wins, each slide must still open on a picture frame.
            QVERIFY(slide.shapes.at(0).picture || slide.shapes.at(0).kind == "Picture");
            firstShapes.append(slide.shapes.at(0).name);
        }
        QCOMPARE(firstShapes, shapes);
    }

    // Only a document stream without a usable persist directory is damaged; a persist
    // directory that lacks what the document needs is damaged too.
    void refusesDocumentsWithoutUsablePersistDirectory_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("slide missing from the directory") << "slide"
                                                          << "slide 1";
        QTest::newRow("every directory offset points at another record") << "directories"
                                                                         << "no UserEditAtom";
        QTest::newRow("no Current User, no edit") << "no edits"
                                                  << "no Current User";
        QTest::newRow("document persist id not in any directory") << "document id"
                                                                  << "document container";
    }
    void refusesDocumentsWithoutUsablePersistDirectory() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        // One slide, saved twice.
        PresentationBuilder builder;
        builder.addSlide(onePictureDrawing());
        builder.addEdit(0, onePictureDrawing());
        deck::ppt::PptStreams streams = builder.streams();
        const qsizetype olderEdit = indexOfRecord(streams.document, 0x0FF5);
        const qsizetype newestEdit = indexOfRecord(streams.document, 0x0FF5, olderEdit + 10);
        if (fault == "slide") {
            // Body offset 0 of the first 0x03F3 record is set to 77, an id the row expects no
            // directory to list, so slide 1 cannot be found.
            patchU32(streams.document, indexOfRecord(streams.document, 0x03F3) + 8, 77);
        } else if (fault == "directories") {
            // Both edits point their directory at offset 0, and the current edit offset points at
            // 12, so no edit atom is found.
            patchU32(streams.document, olderEdit + 8 + 12, 0);
            patchU32(streams.document, newestEdit + 8 + 12, 0);
            patchU32(streams.currentUser, 8 + 8, 12);
        } else if (fault == "no edits") {
            // Truncating at the older edit removes both edits, and with no Current User stream
            // nothing leads to them.
            streams.currentUser.clear();
            streams.document.truncate(olderEdit);
        } else if (fault == "document id") {
            // Both edits name document id 99, and the newest points back at itself, so the chain
            // never reaches an edit that names the real document container.
            patchU32(streams.document, olderEdit + 8 + 16, 99);
            patchU32(streams.document, newestEdit + 8 + 16, 99);
            patchU32(streams.document, newestEdit + 8 + 8, quint32(newestEdit));
        }
        auto document = read(streams);
        QVERIFY(!document.ok());
        QCOMPARE(document.error().cause, ErrorCause::Damaged);
        QVERIFY2(document.error().detail.contains(message), qPrintable(document.error().detail));
        // Damage must never be reported as the old format.
        QVERIFY(!document.error().detail.contains("PowerPoint 95"));
    }

    void refusesProtectedAndOldPresentations_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("cause");
        QTest::newRow("encrypted header token") << "token" << int(ErrorCause::Encrypted);
        QTest::newRow("crypt session in the edit") << "session" << int(ErrorCause::Encrypted);
        QTest::newRow("PowerPoint 95 user stream") << "pp95" << int(ErrorCause::UnsupportedFormat);
        QTest::newRow("unknown file version") << "version" << int(ErrorCause::UnsupportedFormat);
    }
    void refusesProtectedAndOldPresentations() {
        QFETCH(QString, kind);
        QFETCH(int, cause);
        PresentationBuilder builder;
        builder.addSlide(onePictureDrawing());
        if (kind == "token")
            builder.headerToken = 0xF3D1C4DF;
        if (kind == "session")
            builder.cryptSessionPersistId = 40;
        deck::ppt::PptStreams streams = builder.streams();
        // pp95 replaces the user stream with a 4-byte length and a name instead of a record.
        // version overwrites body offset 14 of the current-user atom, the file version, with a
        // value the reader does not accept.
        if (kind == "pp95")
            streams.currentUser = u32(9) + QByteArray("Some User");
        else if (kind == "version")
            streams.currentUser.replace(8 + 14, 2, u16(0x03F3));
        auto document = read(streams);
        QVERIFY(!document.ok());
        QCOMPARE(int(document.error().cause), cause);
    }

    void tellsWhatACompoundFileHolds_data() {
        QTest::addColumn<QStringList>("streams");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("message");
        QTest::newRow("Word document")
            << QStringList{"WordDocument", "1Table"} << int(ErrorCause::NotAPresentation) << "Word";
        QTest::newRow("Excel workbook")
            << QStringList{"Workbook"} << int(ErrorCause::NotAPresentation) << "Excel";
        QTest::newRow("other compound file")
            << QStringList{"Contents"} << int(ErrorCause::NotAPresentation) << "no PowerPoint";
        QTest::newRow("PowerPoint 4")
            << QStringList{"PP40"} << int(ErrorCause::UnsupportedFormat) << "PowerPoint 95";
        QTest::newRow("no Current User, no edit")
            << QStringList{"PowerPoint Document"} << int(ErrorCause::Damaged)
            << "no Current User stream";
        QTest::newRow("encrypted summary")
            << QStringList{"Current User", "PowerPoint Document", "EncryptedSummary"}
            << int(ErrorCause::Encrypted) << "password";
        QTest::newRow("encrypted package") << QStringList{"EncryptionInfo", "EncryptedPackage"}
                                           << int(ErrorCause::Encrypted) << "password";
    }
    void tellsWhatACompoundFileHolds() {
        QFETCH(QStringList, streams);
        QFETCH(int, cause);
        QFETCH(QString, message);
        cfbfixtures::CfbBuilder builder;
        // Each stream holds 100 bytes of 'x', so the verdict rests on the stream names alone.
        for (const QString& name : streams)
            builder.addStream(name, QByteArray(100, 'x'));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.ppt"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(builder.build().bytes);
        out.close();
        // Unlike the stream-level tests, this one reads a compound file from disk by its path.
        auto document = deck::openPresentation(path);
        QVERIFY(!document.ok());
        QCOMPARE(int(document.error().cause), cause);
        QVERIFY2(document.error().detail.contains(message), qPrintable(document.error().detail));
    }

    void opensABuiltFileFromDisk_data() {
        QTest::addColumn<bool>("withCurrentUser");
        QTest::newRow("intact") << true;
        QTest::newRow("Current User stream removed") << false;
    }
    void opensABuiltFileFromDisk() {
        QFETCH(bool, withCurrentUser);
        PresentationBuilder builder;
        const quint32 png = builder.addPicture(rasterBlip(0xF01E, pngImage(30, 20)));
        ShapeDescription frame;
        frame.id = 13318;
        frame.properties = {pibProperty(png)};
        builder.addSlide(drawing({shape(frame)}));
        builder.addSlide(drawing({}));
        const deck::ppt::PptStreams streams = builder.streams();
        cfbfixtures::CfbBuilder file;
        // Without the Current User stream, the document stream alone must still lead to the saves.
        if (withCurrentUser)
            file.addStream(QStringLiteral("Current User"), streams.currentUser);
        file.addStream(QStringLiteral("PowerPoint Document"), streams.document);
        file.addStream(QStringLiteral("Pictures"), streams.pictures);
        QTemporaryDir dir;
        // The .pps extension opens like a presentation.
        const QString path = dir.filePath(QStringLiteral("built.pps"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file.build().bytes);
        out.close();
        auto document = deck::openPresentation(path);
        QVERIFY2(document.ok(), qPrintable(document ? QString() : document.error().detail));
        QCOMPARE(document->path, path);
        QCOMPARE(document->slides.size(), std::size_t(2));
        // 13318 gives "Picture 6", and the second slide's empty drawing yields no shapes.
        QCOMPARE(document->slides[0].shapes.at(0).name, QStringLiteral("Picture 6"));
        QVERIFY(document->slides[0].shapes.at(0).picture);
        QVERIFY(document->slides[1].shapes.empty());
    }
};

QTEST_GUILESS_MAIN(TestPptRecords)
#include "tst_ppt_records.moc"
