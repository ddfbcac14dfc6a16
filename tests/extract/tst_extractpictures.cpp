// The extraction of one presentation, over a scripted presentation application.
#include "ExtractionFixture.h"
#include "FakeAutomation.h"
#include "FakeServices.h"
#include "extract/ExtractPictures.h"
#include "extract/PictureCanvas.h"
#include "extract/RunOutputNames.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using fixture::filesUnder;
using fixture::numberedPicture;
using fixture::pictureDeck;

namespace {

// ExtractPictures with everything it needs, the output choices as plain fields.
struct Extraction {
    // Creates "out" in the temporary folder and sets the folder text to it with a trailing slash,
    // which is the form most tests expect names to be joined to.
    Extraction() {
        QDir(dir.path()).mkdir(QStringLiteral("out"));
        folderText = dir.path() + QStringLiteral("/out/");
    }

    // Each choice is a lambda that reads its field at the moment it is called. This lets a test
    // change the folder, the format or the quality while a run is in progress. Written file names
    // and skipped shapes are collected in order.
    ExtractionSetup setup() {
        return {automation,
                clipboard,
                fileSystem,
                canvas,
                {[this] { return folderText; }, [this] { return jpg; }, [this] { return quality; }},
                [this](const QString& fileName) { written.append(fileName); },
                &names,

                [this](const SkippedShape& shape) { skipped.push_back(shape); }};
    }
    // Each run gets a fresh setup but the same names object, so consecutive runs on one Extraction
    // share their naming.
    void run(const QString& path) { ExtractPictures(setup(), path); }
    // The failure of a run, or an error numbered -1 when it ran through.
    AppError failure(const QString& path) {
        try {
            run(path);
        } catch (const AppError& error) {
            return error;
        }
        // An error numbered -1 stands for a run that threw nothing, so tests can compare number()
        // in both cases.
        return AppError(-1, QString());
    }
    QString out(const QString& name) const { return dir.path() + QStringLiteral("/out/") + name; }

    QTemporaryDir dir;
    MemoryClipboard clipboard;
    // Members are built in declaration order, so clipboard already exists when automation is given
    // it.
    FakeAutomation automation{clipboard};
    TestFileSystem fileSystem;
    PictureCanvas canvas;
    // A single RunOutputNames serves every run of this Extraction, so a second presentation with
    // the same stem gets " (2)" names.
    RunOutputNames names;
    QString folderText;
    bool jpg = false;
    // Quality only matters when jpg is true.
    int quality = 85;
    QStringList written;
    std::vector<SkippedShape> skipped;
};

// "slide/shape name" of each skipped shape.
QStringList skippedShapes(const std::vector<SkippedShape>& skipped) {
    QStringList shapes;
    for (const SkippedShape& shape : skipped)
        shapes.append(QString::number(shape.slide) + '/' + QString::number(shape.shape) + ' ' +
                      shape.name);
    return shapes;
}

} // namespace

class ExtractPicturesTest : public QObject {
    Q_OBJECT
private slots:
    void callsComeInTheApplicationsOrder() {
        Extraction extraction;
        // Slide 1 holds a title with no picture and two picture shapes; slide 2 holds "PICTURE"
        // and "Pic 3".
        extraction.automation.presentations["/in/deck.pptx"] = {
            {{"Title 1", {}},
             {"Picture 2", numberedPicture(1)},
             {"my picture frame", numberedPicture(2)}},
            {{"PICTURE", numberedPicture(3)}, {"Pic 3", numberedPicture(4)}}};
        extraction.run("/in/deck.pptx");
        // All shape names are read before any copy is made. Each copy is preceded by selectSlide
        // and selectShape, even on the same slide, and quit comes last. As the calls show, the
        // shapes copied are the ones whose names contain "picture" in any case, while "Title 1"
        // and "Pic 3" are not copied.
        const QStringList expected{
            "create",
            "attach",
            "created.setVisible(true)",
            "attached.open(/in/deck.pptx)",
            "attached.setViewType(1)",
            "attached.slideCount",
            "attached.shapeCount(1)",
            "attached.shapeName(1,1)",
            "attached.shapeName(1,2)",
            "attached.shapeName(1,3)",
            "attached.shapeCount(2)",
            "attached.shapeName(2,1)",
            "attached.shapeName(2,2)",
            "attached.selectSlide(1)",
            "attached.selectShape(1,2)",
            "attached.copyShape(1,2)",
            "attached.selectSlide(1)",
            "attached.selectShape(1,3)",
            "attached.copyShape(1,3)",
            "attached.selectSlide(2)",
            "attached.selectShape(2,1)",
            "attached.copyShape(2,1)",
            "attached.quit",
        };
        QCOMPARE(extraction.automation.calls, expected);
        // Numbering runs over the whole presentation: slide 2's picture is the third.
        QCOMPARE(filesUnder(extraction.dir.path()),
                 (QStringList{"out/deck1.bmp", "out/deck2.bmp", "out/deck3.bmp"}));
        // deck3 holds picture 3, which came from slide 2, shape 1.
        QCOMPARE(QImage(extraction.out("deck3.bmp")).size(), numberedPicture(3).size());
        // The written callback receives full paths in the order the files are written.
        QCOMPARE(extraction.written,
                 (QStringList{extraction.out("deck1.bmp"), extraction.out("deck2.bmp"),
                              extraction.out("deck3.bmp")}));
    }

    void outputNames_data() {
        QTest::addColumn<QString>("folderText"); // under the temporary folder
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<bool>("jpg");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("three pictures")
            << "/out/"
            << "/in/deck.pptx" << 3 << false
            << QStringList{"out/deck1.bmp", "out/deck2.bmp", "out/deck3.bmp"};
        QTest::newRow("three pictures as JPEG, no BMP left")
            << "/out/"
            << "/in/deck.pptx" << 3 << true
            << QStringList{"out/deck1.jpg", "out/deck2.jpg", "out/deck3.jpg"};
        QTest::newRow("a dot inside the name")
            << "/out/"
            << "/in/my.deck.pptx" << 2 << false
            << QStringList{"out/my.deck1.bmp", "out/my.deck2.bmp"};
        QTest::newRow("folder text without a slash is joined as it is")
            << "/out"
            << "/in/deck.pptx" << 1 << false << QStringList{"outdeck1.bmp"};
        QTest::newRow("no extension, a dot in the folder")
            << "/out/"
            << "/in.d/noext" << 1 << false << QStringList{"out/noext1.bmp"};
        QTest::newRow("the extension again inside the name")
            << "/out/"
            << "/in/a.ppt.ppt" << 1 << false << QStringList{"out/a.ppt1.bmp"};
        QTest::newRow("the extension's text as the name")
            << "/out/"
            << "/in/pptx.pptx" << 1 << false << QStringList{"out/pptx1.bmp"};
        // Slashes are collapsed in both the folder text and the input path, so the file still
        // lands at out/deck1.bmp.
        QTest::newRow("doubled slashes are made one")
            << "//out//"
            << "/in//deck.pptx" << 1 << false << QStringList{"out/deck1.bmp"};
        QTest::newRow("ten pictures number without padding")
            << "/out/"
            << "/in/d.ppt" << 10 << false
            << QStringList{"out/d1.bmp", "out/d10.bmp", "out/d2.bmp", "out/d3.bmp", "out/d4.bmp",
                           "out/d5.bmp", "out/d6.bmp",  "out/d7.bmp", "out/d8.bmp", "out/d9.bmp"};
    }
    void outputNames() {
        QFETCH(QString, folderText);
        QFETCH(QString, path);
        QFETCH(int, pictures);
        QFETCH(bool, jpg);
        QFETCH(QStringList, files);
        Extraction extraction;
        // The folder text is taken relative to the temporary folder, so each row's text sets where
        // the files go.
        extraction.folderText = extraction.dir.path() + folderText;
        extraction.jpg = jpg;
        extraction.automation.presentations[path] = pictureDeck(pictures);
        extraction.run(path);
        QCOMPARE(filesUnder(extraction.dir.path()), files);
    }

    void eachFileHoldsItsPictureAtTheShapesSize() {
        Extraction extraction;
        extraction.automation.presentations["/in/deck.pptx"] = pictureDeck(2);
        extraction.run("/in/deck.pptx");
        for (int k = 1; k <= 2; ++k) {
            const QImage written(extraction.out(QStringLiteral("deck%1.bmp").arg(k)));
            QCOMPARE(written.size(), numberedPicture(k).size());
            // The pixel at (3, 3) shows the file holds its own picture and not its neighbour's,
            // which has the same size.
            QCOMPARE(written.pixel(3, 3), numberedPicture(k).pixel(3, 3));
        }
        // Run again in JPEG: the BMPs stay, they are files of another kind.
        extraction.jpg = true;
        extraction.run("/in/deck.pptx");
        QCOMPARE(QImage(extraction.out("deck2.jpg")).size(), numberedPicture(2).size());
        QCOMPARE(filesUnder(extraction.dir.path() + "/out"),
                 (QStringList{"deck1.bmp", "deck1.jpg", "deck2.bmp", "deck2.jpg"}));
        // written collects across both runs, so mid(2) skips the two BMP paths of the first run.
        QCOMPARE(extraction.written.mid(2),
                 (QStringList{extraction.out("deck1.jpg"), extraction.out("deck2.jpg")}));
    }

    void presentationsOfOneStemKeepAllTheirPictures_data() {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QList<int>>("pictureCounts");
        QTest::addColumn<QStringList>("expected"); // as written, in order
        QTest::newRow("one name in two folders")
            << QStringList{"/a/deck.pptx", "/b/deck.pptx"} << QList<int>{2, 2}
            << QStringList{"deck1.bmp", "deck2.bmp", "deck1 (2).bmp", "deck2 (2).bmp"};
        QTest::newRow("picture 11 and the first of talk1")
            << QStringList{"/in/talk.ppt", "/in/talk1.pptx"} << QList<int>{11, 1}
            << QStringList{"talk1.bmp", "talk2.bmp",  "talk3.bmp",  "talk4.bmp",
                           "talk5.bmp", "talk6.bmp",  "talk7.bmp",  "talk8.bmp",
                           "talk9.bmp", "talk10.bmp", "talk11.bmp", "talk11 (2).bmp"};
        QTest::newRow("three of one name")
            << QStringList{"/a/d.ppt", "/b/d.ppt", "/c/d.pptx"} << QList<int>{1, 1, 1}
            << QStringList{"d1.bmp", "d1 (2).bmp", "d1 (3).bmp"};
    }
    void presentationsOfOneStemKeepAllTheirPictures() {
        QFETCH(QStringList, paths);
        QFETCH(QList<int>, pictureCounts);
        QFETCH(QStringList, expected);
        Extraction extraction;
        // Picture k of presentation p: 10 + k pixels wide, in the presentation's own hue.
        auto hueOf = [](qsizetype p) { return int(p) * 100; };
        for (qsizetype p = 0; p < paths.size(); ++p) {
            FakeAutomation::Slide slide;
            for (int k = 1; k <= pictureCounts[p]; ++k) {
                QImage picture(10 + k, 10, QImage::Format_RGB32);
                picture.fill(QColor::fromHsv(hueOf(p), 255, 200));
                slide.append({QStringLiteral("Picture %1").arg(k), picture});
            }
            // Each presentation is a single slide.
            extraction.automation.presentations[paths[p]] = {slide};
        }
        for (const QString& path : paths)
            extraction.run(path);
        QStringList writtenNames;
        for (const QString& written : extraction.written)
            writtenNames.append(QFileInfo(written).fileName());
        QCOMPARE(writtenNames, expected);
        QStringList sorted = expected;
        sorted.sort();
        QCOMPARE(filesUnder(extraction.dir.path() + "/out"), sorted);
        // Every file holds the picture that was written under its name.
        qsizetype index = 0;
        for (qsizetype p = 0; p < paths.size(); ++p) {
            for (int k = 1; k <= pictureCounts[p]; ++k, ++index) {
                const QImage file(extraction.out(expected[index]));
                QCOMPARE(file.size(), QSize(10 + k, 10));
                // A tolerance of 2 allows for the hue shifting when the color is written and read
                // back.
                QVERIFY(qAbs(file.pixelColor(0, 0).hue() - hueOf(p)) <= 2);
            }
        }
    }

    void aFileOfAnEarlierRunIsReplaced() {
        Extraction extraction;
        extraction.automation.presentations["/in/deck.pptx"] = pictureDeck(1);
        extraction.run("/in/deck.pptx");
        // The file is cut to 10 bytes so that a replaced file can be told apart from a kept one.
        QVERIFY(QFile::resize(extraction.out("deck1.bmp"), 10));
        // A fresh RunOutputNames starts a new run. The run is made to write deck1.bmp again, and
        // the old file must be replaced rather than given a " (2)" name.
        RunOutputNames nextRun;
        ExtractionSetup setup = extraction.setup();
        setup.names = &nextRun;
        ExtractPictures(setup, "/in/deck.pptx");
        QCOMPARE(filesUnder(extraction.dir.path() + "/out"), QStringList{"deck1.bmp"});
        QCOMPARE(QImage(extraction.out("deck1.bmp")).size(), numberedPicture(1).size());
    }

    void aJpegRunLeavesTheUsersBmpOfTheSameNameAlone_data() {
        QTest::addColumn<bool>("asLink");
        QTest::newRow("a file") << false;
        QTest::newRow("a link to another file") << true;
    }
    void aJpegRunLeavesTheUsersBmpOfTheSameNameAlone() {
        QFETCH(bool, asLink);
        Extraction extraction;
        extraction.automation.presentations["/in/deck.pptx"] = pictureDeck(1);
        const QString kept = extraction.dir.path() + "/kept.bmp";
        // In the link case the user's bytes go into kept.bmp, and deck1.bmp is made a symbolic
        // link to that file.
        QFile user(asLink ? kept : extraction.out("deck1.bmp"));
        QVERIFY(user.open(QIODevice::WriteOnly));
        user.write("the user's own picture");
        user.close();
        if (asLink)
            QVERIFY(QFile::link(kept, extraction.out("deck1.bmp")));
        extraction.jpg = true;
        extraction.run("/in/deck.pptx");
        // The link itself is still in place after the JPEG run.
        QCOMPARE(QFileInfo(extraction.out("deck1.bmp")).isSymLink(), asLink);
        QFile check(asLink ? kept : extraction.out("deck1.bmp"));
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("the user's own picture"));
        QCOMPARE(QImage(extraction.out("deck1.jpg")).size(), numberedPicture(1).size());
    }

    void choicesAreReadAtEveryPicture() {
        Extraction extraction;
        QDir(extraction.dir.path()).mkdir("second");
        const QImage detail = fixture::detailedPicture();
        extraction.automation.presentations["/in/deck.pptx"] = {
            {{"Picture 1", detail}, {"Picture 2", detail}, {"Picture 3", detail}}};
        extraction.jpg = true;
        extraction.quality = 95;
        // onCall sees the text of every call as it is made. Choices changed during the copy of
        // shape 2 must apply to picture 2 onward, so deck2 goes to "second" as JPEG at quality 5.
        extraction.automation.onCall = [&](const QString& call) {
            if (call == "attached.copyShape(1,2)") {
                extraction.quality = 5;
                extraction.folderText = extraction.dir.path() + "/second/";
            }
            // Turning JPEG off during the third copy makes deck3 a BMP, which shows that each
            // choice is read after its shape is copied.
            if (call == "attached.copyShape(1,3)")
                extraction.jpg = false;
        };
        extraction.run("/in/deck.pptx");
        QCOMPARE(filesUnder(extraction.dir.path()),
                 (QStringList{"out/deck1.jpg", "second/deck2.jpg", "second/deck3.bmp"}));
        const qint64 highQuality = QFileInfo(extraction.out("deck1.jpg")).size();
        const qint64 lowQuality = QFileInfo(extraction.dir.path() + "/second/deck2.jpg").size();
        QVERIFY2(lowQuality < highQuality / 2,
                 qPrintable(QString("%1 vs %2").arg(lowQuality).arg(highQuality)));
    }

    void switchingToJpegAtTheSecondCopyTakesEffectFromThatPicture() {
        Extraction extraction;
        extraction.automation.presentations["/in/deck.pptx"] = pictureDeck(3);
        extraction.automation.onCall = [&](const QString& call) {
            // The format is switched during picture 2's copy, so picture 1 stays BMP while
            // pictures 2 and 3 become JPEG.
            if (call == "attached.copyShape(1,2)")
                extraction.jpg = true;
        };
        extraction.run("/in/deck.pptx");
        QCOMPARE(filesUnder(extraction.dir.path()),
                 (QStringList{"out/deck1.bmp", "out/deck2.jpg", "out/deck3.jpg"}));
    }

    void aPresentationWithoutPictureShapesWritesNothingAndQuits() {
        Extraction extraction;
        // "Pic 3" is not taken as a picture shape, and the second slide has no shapes at all.
        extraction.automation.presentations["/in/text.pptx"] = {
            {{"Title 1", {}}, {"Pic 3", numberedPicture(1)}}, {}};
        extraction.run("/in/text.pptx");
        QCOMPARE(filesUnder(extraction.dir.path()), QStringList());
        // Quit is still the last call even when nothing was copied.
        QCOMPARE(extraction.automation.calls.last(), QString("attached.quit"));
        QVERIFY(extraction.automation.callsOf("copyShape").isEmpty());
    }

    void aFailingCallEndsThePresentationWithoutQuit_data() {
        QTest::addColumn<QString>("call");
        QTest::newRow("create") << "create";
        QTest::newRow("attach") << "attach";
        QTest::newRow("open") << "open(/in/deck.pptx)";
        QTest::newRow("view type") << "setViewType(1)";
        QTest::newRow("slide count") << "slideCount";
        // Each listed call fails while the presentation is being opened or its names are read,
        // before any copy.
        QTest::newRow("shape name") << "shapeName(1,2)";
    }
    void aFailingCallEndsThePresentationWithoutQuit() {
        QFETCH(QString, call);
        Extraction extraction;
        extraction.automation.presentations["/in/deck.pptx"] = pictureDeck(3);
        extraction.automation.failingCalls.insert(call);
        const AppError error = extraction.failure("/in/deck.pptx");
        // The error's description carries the failing call's text.
        QVERIFY2(error.description().contains(call), qPrintable(error.description()));
        QVERIFY(extraction.automation.callsOf("quit").isEmpty());
        // endsWith is used because most calls carry the "attached." prefix. Nothing is called
        // after the failure, not even quit.
        QVERIFY(extraction.automation.calls.last().endsWith(call));
        QCOMPARE(filesUnder(extraction.dir.path()), QStringList());
        QVERIFY(extraction.skipped.empty());
    }

    // A picture shape that cannot be selected or copied costs only itself: its number stays
    // unused, the next pictures are written and the application quits at the end.
    void aShapeThatCannotBeCopiedIsSkipped_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("skipped");
        // All three shapes are on slide 1, so a failing selectSlide(1) hits each of them and every
        // one is skipped.
        QTest::newRow("select the slide of all three")
            << "selectSlide(1)" << QStringList()
            << QStringList{"1/1 Picture 1", "1/2 Picture 2", "1/3 Picture 3"};
        QTest::newRow("select the second shape")
            << "selectShape(1,2)" << QStringList{"out/deck1.bmp", "out/deck3.bmp"}
            << QStringList{"1/2 Picture 2"};
        QTest::newRow("copy the first shape")
            << "copyShape(1,1)" << QStringList{"out/deck2.bmp", "out/deck3.bmp"}
            << QStringList{"1/1 Picture 1"};
        QTest::newRow("copy the third shape")
            << "copyShape(1,3)" << QStringList{"out/deck1.bmp", "out/deck2.bmp"}
            << QStringList{"1/3 Picture 3"};
    }
    void aShapeThatCannotBeCopiedIsSkipped() {
        QFETCH(QString, call);
        QFETCH(QStringList, files);
        QFETCH(QStringList, skipped);
        Extraction extraction;
        extraction.automation.presentations["/in/deck.pptx"] = pictureDeck(3);
        extraction.automation.failingCalls.insert(call);
        // -1 means the run threw no AppError even though shapes failed.
        QCOMPARE(extraction.failure("/in/deck.pptx").number(), -1);
        QCOMPARE(filesUnder(extraction.dir.path()), files);
        QCOMPARE(skippedShapes(extraction.skipped), skipped);
        for (const SkippedShape& shape : extraction.skipped)
            QVERIFY2(shape.reason.contains(call), qPrintable(shape.reason));
        QCOMPARE(extraction.automation.calls.last(), QString("attached.quit"));
        // Each written picture is the one its number stands for.
        for (const QString& file : files) {
            // Index 8 is the digit after "out/deck", which here is the single-digit picture
            // number.
            const int k = file.mid(8, 1).toInt();
            QCOMPARE(QImage(extraction.dir.path() + '/' + file).size(), numberedPicture(k).size());
        }
    }

    void aPictureTheClipboardDoesNotGiveIsSkippedNamingIt() {
        Extraction extraction;
        // The second picture shape puts nothing on the clipboard; the first one's picture is
        // still there from its own copy and must not be written again under the next name.
        extraction.automation.presentations["/in/50%2deck.pptx"] = {
            {{"Picture 1", numberedPicture(1)},
             {"Picture %4 Empty", {}},
             {"Picture 3", numberedPicture(3)}}};
        extraction.run("/in/50%2deck.pptx");
        QCOMPARE(filesUnder(extraction.dir.path()),
                 (QStringList{"out/50%2deck1.bmp", "out/50%2deck3.bmp"}));
        QCOMPARE(QImage(extraction.out("50%2deck3.bmp")).size(), numberedPicture(3).size());
        QCOMPARE(skippedShapes(extraction.skipped), QStringList{"1/2 Picture %4 Empty"});
        // The reason given is the fixed text for an empty clipboard.
        QCOMPARE(extraction.skipped.front().reason, QString("no picture came from the clipboard"));
        // quit is called exactly once.
        QCOMPARE(extraction.automation.callsOf("quit").size(), 1);
    }

    // The report names the file and each shape as they are: a name or a path holding "%1"
    // is shown as it stands.
    void theReportOfSkippedShapesNamesEach_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expectedLines");
        QTest::newRow("one") << 1
                             << QStringList{"1 picture shape of /in/50%1 %4.pptx could not be "
                                            "copied and was skipped:",
                                            "slide 1, shape 1 (\"Picture %4\"): cause %1 of 1"};
        QStringList ten{"10 picture shapes of /in/50%1 %4.pptx could not be copied and were "
                        "skipped:"};
        for (int k = 1; k <= 10; ++k)
            ten.append("slide 1, shape " + QString::number(k) + " (\"Picture %4\"): cause %1 of 1");
        QTest::newRow("ten, each listed") << 10 << ten;
        // Twelve shapes give a header count of 12 and list the first ten, followed by "and 2
        // more", so at most ten shapes are named.
        QStringList twelve = ten;
        twelve[0].replace("10 picture", "12 picture");
        twelve.append("and 2 more");
        QTest::newRow("twelve, two counted") << 12 << twelve;
    }
    void theReportOfSkippedShapesNamesEach() {
        QFETCH(int, count);
        QFETCH(QStringList, expectedLines);
        std::vector<SkippedShape> skipped;
        for (int k = 1; k <= count; ++k)
            skipped.push_back({1, k, "Picture %4", "cause %1 of 1"});
        // The report uses CRLF between lines and has none at the end, so splitting on it gives
        // exactly the expected lines.
        QCOMPARE(skippedShapesReport("/in/50%1 %4.pptx", skipped).split("\r\n"), expectedLines);
    }

    void aQualityThatIsNoByteWritesNothing() {
        Extraction extraction;
        extraction.automation.presentations["/in/deck.pptx"] = pictureDeck(2);
        extraction.jpg = true;
        // 256 does not fit in a byte, and the error is raised before any file is written.
        extraction.quality = 256; // not a byte
        const AppError error = extraction.failure("/in/deck.pptx");
        QCOMPARE(error.number(), 6);
        QCOMPARE(filesUnder(extraction.dir.path()), QStringList());
    }

    void countersAreSixteenBit_data() {
        QTest::addColumn<int>("slides");
        QTest::addColumn<int>("shapesPerSlide");
        QTest::addColumn<QString>("shapeName");
        QTest::addColumn<bool>("overflows");
        // 32767 is the largest signed 16-bit value, and each 32768 row goes one past it.
        QTest::newRow("32767 slides") << 32767 << 0 << "" << false;
        QTest::newRow("32768 slides") << 32768 << 0 << "" << true;
        QTest::newRow("32767 shapes on a slide") << 1 << 32767 << "Text" << false;
        QTest::newRow("32768 shapes on a slide") << 1 << 32768 << "Text" << true;
        // Each slide holds 16384 picture shapes, under the limit, but 2 × 16384 = 32768 in all
        // overflows the picture count.
        QTest::newRow("32768 picture shapes in all") << 2 << 16384 << "Picture" << true;
    }
    void countersAreSixteenBit() {
        QFETCH(int, slides);
        QFETCH(int, shapesPerSlide);
        QFETCH(QString, shapeName);
        QFETCH(bool, overflows);
        Extraction extraction;
        // "Text" shapes are not pictures, so rows that stay in range copy nothing. Rows with zero
        // shapes never use the name.
        const FakeAutomation::Slide slide(shapesPerSlide, FakeAutomation::Shape{shapeName, {}});
        extraction.automation.presentations["/in/big.pptx"] =
            FakeAutomation::Presentation(slides, slide);
        const AppError error = extraction.failure("/in/big.pptx");
        if (overflows) {
            QCOMPARE(error.number(), 6);
            QCOMPARE(error.description(), QString("Overflow"));
            // The overflow is raised while slides and shapes are counted, before any copy, and
            // quit is not called.
            QVERIFY(extraction.automation.callsOf("copyShape").isEmpty());
            QVERIFY(extraction.automation.callsOf("quit").isEmpty());
        } else {
            QCOMPARE(error.number(), -1);
            // A run within the limit ends with a single quit.
            QCOMPARE(extraction.automation.callsOf("quit").size(), 1);
        }
    }
};

// QTEST_MAIN creates a GUI application, which is available to the PictureCanvas used by each
// Extraction.
QTEST_MAIN(ExtractPicturesTest)
#include "tst_extractpictures.moc"
