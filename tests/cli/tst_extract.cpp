// slidelifter-cli extracting, run as a program on presentations the test builds: the output
// kinds (drawn PNG with transparency, stored bytes), the choice of shapes by content, names
// from a pattern, the manifest, folders as arguments, several jobs against one, and the names
// that two presentations of the run meet on.

#include "CliRun.h"
#include "ExtractionFixture.h"
#include "fixtures/PptxBuilder.h"
#include "fixtures/RenderFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using clirun::Run;
using clirun::runCli;
using fixture::filesUnder;

namespace {

// The corpus folder is fixed at build time; severalJobsWriteWhatOneJobWrites joins it to every row
// name holding a "/".
const QString corpus = QStringLiteral(SLIDELIFTER_CORPUS);
// Shape positions and sizes are written in EMU; scaling by 9525 keeps every drawn size a whole
// number of pixels, e.g. 8 pixels become 76200.
constexpr qint64 emuPerPixel = 9525;

// Turns a frame given in pixels into EMU, so the expected image sizes in the tests can be written
// in pixels.
pptxfixtures::Xfrm pixels(int x, int y, int width, int height) {
    return pptxfixtures::Xfrm(x * emuPerPixel, y * emuPerPixel, width * emuPerPixel,
                              height * emuPerPixel);
}

// 8 x 4: the left half opaque red, the right half fully transparent.
QImage halfTransparentImage() {
    // ARGB32 filled with transparent first, so the right half keeps alpha 0; pngKeepsTransparency
    // reads red at (1, 1) and alpha 0 at (6, 2).
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixelColor(x, y, QColor(255, 0, 0));
    return image;
}

// An opaque 6 x 6 blue picture; after JPEG encoding its colours are compared with a tolerance, not
// exactly.
QImage blueImage() {
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    return image;
}

// Gives an empty array when the file cannot be opened, so a comparison with expected bytes fails
// instead of the test stopping.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The width of picture `number` (from 1) of the presentation `deck` (from 0) in the decks
// built by writeDecks: the drawn size tells which picture a file holds.
int pictureWidth(int deck, int number) {
    // Deck 1, picture 3 is 23 pixels wide; widths stay distinct while a presentation holds fewer
    // than 20 pictures.
    return 20 * deck + number;
}

// Writes presentations after their descriptions, "folder/name.pptx:ppl" (relative to
// `folder`): one slide holding a picture for each 'p', and for each 'l' a picture whose file
// is linked and cannot be drawn, all named "Picture <n>". A description with no shapes is a
// presentation that does not exist. Returns their paths.
QStringList writeDecks(const QString& folder, const QStringList& descriptions,
                       const QByteArray& png) {
    using namespace pptxfixtures;
    QStringList paths;
    for (qsizetype deck = 0; deck < descriptions.size(); ++deck) {
        // parts[0] is the path relative to `folder`, parts[1] the letters, one shape per letter.
        const QStringList parts = descriptions[deck].split(QLatin1Char(':'));
        const QString path = folder + QLatin1Char('/') + parts[0];
        paths.append(path);
        // The path is still returned, so the run is handed a presentation that does not exist and
        // must report it as not read.
        if (parts[1].isEmpty())
            continue;
        PptxBuilder builder;
        const int slide = builder.addSlide();
        // One PNG is stored once and linked once from the slide; every 'p' picture refers to that
        // same link.
        const QString media = builder.linkMedia(slide, builder.addMedia(png, "png"));
        for (qsizetype i = 0; i < parts[1].size(); ++i) {
            const int number = int(i) + 1;
            PictureDescription frame(QStringLiteral("Picture %1").arg(number),
                                     pixels(0, 0, pictureWidth(int(deck), number), 2));
            // Ids run 2, 3, ... in letter order, one per shape.
            frame.id = number + 1;
            // An 'l' shape points at an outside file, so the program cannot draw it and skips that
            // shape.
            if (parts[1][i] == QLatin1Char('l'))
                frame.linkId = builder.linkExternal(slide, QStringLiteral("file:///elsewhere.png"));
            else
                frame.embedId = media;
            builder.add(slide, picture(frame));
        }
        // Creates subfolders such as "a/" before writing, since descriptions may name them.
        QDir().mkpath(QFileInfo(path).path());
        if (!builder.write(path))
            return {};
    }
    return paths;
}

} // namespace

// Each slot runs slidelifter-cli as a program through runCli and checks its exit status, printed
// lines, error text and the files it leaves.
class CliExtractTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void byNameTakesTheWindowsShapes();
    void byContentTakesEveryPictureWhateverItsName();
    void membersOfGroupsAreDrawnAtTheirSizeOnTheSlide();
    void pngKeepsTransparency();
    void originalWritesTheStoredBytes();
    void patternGivesTheNamesAskedFor();
    void collidingPatternsAreRefused_data();
    void collidingPatternsAreRefused();
    void manifestMapsEveryFileToItsShape();
    void optionsMayFollowTheFiles();
    void foldersAreSearchedForPresentations();
    void aSkippedShapeIsToldAndItsNumberStaysUnused();
    void wrongOptionIsOneLineAndExitTwo();
    void summaryUnlessQuiet();
    void severalJobsWriteWhatOneJobWrites_data();
    void severalJobsWriteWhatOneJobWrites();
    void namesMetInOneRunGetVariants_data();
    void namesMetInOneRunGetVariants();
    void aFolderInTheWayIsToldUnderTheNameMeant();
    void aLinkIsWrittenThrough();

private:
    // Holds deck.pptx and linked.pptx for the whole run of the test.
    QTemporaryDir inputs_;
    QString deck_;
    // The exact encoded bytes, kept so that --original output can be compared byte for byte.
    QByteArray transparentPng_;
    QByteArray blueJpeg_;
};

// deck.pptx, slide 1: "Grafik 3" (the half-transparent PNG), "Рисунок 1" (the blue JPEG),
// group "Gruppe 5" stretched twice as wide and tall as its child space holding "Image 2" (the
// PNG) and "Rechteck 4" (a rectangle filled with the JPEG), the text "Title 1", "Picture 7" (the
// JPEG). Slide 2: "Picture 1" (the PNG again).
void CliExtractTest::initTestCase() {
    using namespace pptxfixtures;
    // Every later test writes into this folder, so it must exist.
    QVERIFY(inputs_.isValid());
    transparentPng_ = renderfixtures::encoded(halfTransparentImage(), "png");
    blueJpeg_ = renderfixtures::encoded(blueImage(), "jpeg", 90);
    PptxBuilder builder;
    // Each image is stored once in the presentation and then linked from each slide that uses it
    // through linkMedia.
    const QString png = builder.addMedia(transparentPng_, QStringLiteral("png"));
    const QString jpeg = builder.addMedia(blueJpeg_, QStringLiteral("jpeg"));

    const int first = builder.addSlide();
    const QString firstPng = builder.linkMedia(first, png);
    const QString firstJpeg = builder.linkMedia(first, jpeg);
    PictureDescription grafik(QStringLiteral("Grafik 3"), pixels(0, 0, 8, 4), firstPng);
    grafik.id = 4;
    PictureDescription risunok(QStringLiteral("Рисунок 1"), pixels(20, 0, 6, 6), firstJpeg);
    risunok.id = 5;
    PictureDescription member(QStringLiteral("Image 2"), pixels(0, 0, 8, 4), firstPng);
    member.id = 7;
    // A plain shape whose fill is the JPEG, so it holds a picture without being a picture shape.
    ShapeDescription filled(QStringLiteral("Rechteck 4"), pixels(0, 0, 3, 3));
    filled.id = 8;
    // The group frame is 16 x 8 on the slide, while its child space (below) is 8 x 4, so every
    // member is drawn at twice its own size: the 8 x 4 member becomes 16 x 8, the 3 x 3 rectangle
    // 6 x 6.
    ShapeDescription groupShape(QStringLiteral("Gruppe 5"), pixels(40, 40, 16, 8));
    groupShape.id = 6;
    ShapeDescription title(QStringLiteral("Title 1"), pixels(0, 60, 50, 10));
    title.id = 9;
    PictureDescription named(QStringLiteral("Picture 7"), pixels(0, 80, 12, 12), firstJpeg);
    named.id = 10;
    builder.add(first, picture(grafik));
    builder.add(first, picture(risunok));
    builder.add(
        first,
        group(groupShape, pixels(0, 0, 8, 4),
              {picture(member),
               shape(filled, blipFillXml(PictureDescription(QString(), std::nullopt, firstJpeg),
                                         QStringLiteral("a:blipFill")))}));
    builder.add(first, shape(title));
    builder.add(first, picture(named));

    const int second = builder.addSlide();
    // Slide 2 links the same stored PNG again through a relationship of its own.
    PictureDescription again(QStringLiteral("Picture 1"), pixels(0, 0, 8, 4),
                             builder.linkMedia(second, png));
    builder.add(second, picture(again));

    deck_ = inputs_.filePath(QStringLiteral("deck.pptx"));
    QVERIFY(builder.write(deck_));
}

// By name only "Picture 7" of slide 1 (12 x 12) and "Picture 1" of slide 2 (8 x 4) are taken,
// numbered deck1 and deck2 in slide order; with -q the printed lines are just the written paths.
void CliExtractTest::byNameTakesTheWindowsShapes() {
    QTemporaryDir out;
    const Run run = runCli({QStringLiteral("-q"), QStringLiteral("-o"), out.path(), deck_});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.lines, (QStringList{out.filePath(QStringLiteral("deck1.bmp")),
                                     out.filePath(QStringLiteral("deck2.bmp"))}));
    QCOMPARE(QImage(out.filePath(QStringLiteral("deck1.bmp"))).size(), QSize(12, 12));
    QCOMPARE(QImage(out.filePath(QStringLiteral("deck2.bmp"))).size(), QSize(8, 4));
}

// By content every shape holding a picture is taken, group members and the filled rectangle
// included, but not the text; {n} counts through the whole presentation, so slide 2's picture is
// 6, and the Cyrillic name is kept in the file name.
void CliExtractTest::byContentTakesEveryPictureWhateverItsName() {
    QTemporaryDir out;
    const Run run =
        runCli({QStringLiteral("-q"), QStringLiteral("--by-content"), QStringLiteral("--name"),
                QStringLiteral("{n}-{name}"), QStringLiteral("-o"), out.path(), deck_});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errors, QString());
    QCOMPARE(filesUnder(out.path()),
             (QStringList{"1-Grafik 3.bmp", "2-Рисунок 1.bmp", "3-Image 2.bmp", "4-Rechteck 4.bmp",
                          "5-Picture 7.bmp", "6-Picture 1.bmp"}));
}

// In content order the group member is the third picture and the filled rectangle the fourth.
void CliExtractTest::membersOfGroupsAreDrawnAtTheirSizeOnTheSlide() {
    QTemporaryDir out;
    const Run run = runCli({QStringLiteral("-q"), QStringLiteral("--by-content"),
                            QStringLiteral("-o"), out.path(), deck_});
    QCOMPARE(run.status, 0);
    // The group doubles its child space: the 8 x 4 member is 16 x 8 on the slide.
    QCOMPARE(QImage(out.filePath(QStringLiteral("deck3.bmp"))).size(), QSize(16, 8));
    const QImage filled(out.filePath(QStringLiteral("deck4.bmp")));
    QCOMPARE(filled.size(), QSize(6, 6));
    // The centre pixel is checked against blue with a tolerance of 8, since the fill comes from a
    // JPEG.
    QVERIFY(renderfixtures::sameColour(filled.pixelColor(3, 3), QColor(0, 0, 255), 8));
}

void CliExtractTest::pngKeepsTransparency() {
    QTemporaryDir png;
    QTemporaryDir bmp;
    // The same presentation is run twice, as PNG and as the default BMP, to compare one picture in
    // both.
    const Run pngRun =
        runCli({QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("png"),
                QStringLiteral("--by-content"), QStringLiteral("-o"), png.path(), deck_});
    const Run bmpRun = runCli({QStringLiteral("-q"), QStringLiteral("--by-content"),
                               QStringLiteral("-o"), bmp.path(), deck_});
    QCOMPARE(pngRun.status, 0);
    QCOMPARE(bmpRun.status, 0);
    QCOMPARE(pngRun.lines.value(0), png.filePath(QStringLiteral("deck1.png")));

    const QImage drawn(png.filePath(QStringLiteral("deck1.png")));
    QCOMPARE(drawn.size(), QSize(8, 4));
    QVERIFY(drawn.hasAlphaChannel());
    QCOMPARE(drawn.pixelColor(1, 1), QColor(255, 0, 0));
    QCOMPARE(drawn.pixelColor(6, 2).alpha(), 0);
    // The same picture as BMP is laid over white.
    const QImage opaque(bmp.filePath(QStringLiteral("deck1.bmp")));
    QCOMPARE(opaque.pixelColor(6, 2), QColor(255, 255, 255));
    QCOMPARE(opaque.pixelColor(1, 1), QColor(255, 0, 0));
}

// --original copies each picture's stored bytes, and the file extension follows the stored type,
// not an output format.
void CliExtractTest::originalWritesTheStoredBytes() {
    QTemporaryDir out;
    const Run run =
        runCli({QStringLiteral("-q"), QStringLiteral("--original"), QStringLiteral("--by-content"),
                QStringLiteral("-o"), out.path(), deck_});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errors, QString());
    // Each shape gets its own file, in the numbering of every other mode, even where shapes
    // share one picture.
    QCOMPARE(filesUnder(out.path()), (QStringList{"deck1.png", "deck2.jpg", "deck3.png",
                                                  "deck4.jpg", "deck5.jpg", "deck6.png"}));
    // Grafik 3, Image 2 and Picture 1 all refer to the PNG, so each of their files must equal its
    // bytes exactly.
    for (const QString& name :
         {QStringLiteral("deck1.png"), QStringLiteral("deck3.png"), QStringLiteral("deck6.png")})
        QCOMPARE(fileBytes(out.filePath(name)), transparentPng_);
    for (const QString& name :
         {QStringLiteral("deck2.jpg"), QStringLiteral("deck4.jpg"), QStringLiteral("deck5.jpg")})
        QCOMPARE(fileBytes(out.filePath(name)), blueJpeg_);
}

// {slide:02} pads the slide number to two digits and {n:03} the running number to three.
void CliExtractTest::patternGivesTheNamesAskedFor() {
    QTemporaryDir out;
    const Run run = runCli({QStringLiteral("-q"), QStringLiteral("--by-content"),
                            QStringLiteral("--name"), QStringLiteral("{deck}-s{slide:02}-{n:03}"),
                            QStringLiteral("-o"), out.path(), deck_});
    QCOMPARE(run.status, 0);
    QCOMPARE(filesUnder(out.path()),
             (QStringList{"deck-s01-001.bmp", "deck-s01-002.bmp", "deck-s01-003.bmp",
                          "deck-s01-004.bmp", "deck-s01-005.bmp", "deck-s02-006.bmp"}));

    QTemporaryDir shapes;
    // {shape} is the position on the slide among all shapes: group members are written "3.01",
    // "3.02", and 04 is absent because shape 4 is the text, so Picture 7 is 05.
    const Run byShape =
        runCli({QStringLiteral("-q"), QStringLiteral("--by-content"), QStringLiteral("--name"),
                QStringLiteral("{slide}_{shape:02}"), QStringLiteral("-o"), shapes.path(), deck_});
    QCOMPARE(byShape.status, 0);
    QCOMPARE(filesUnder(shapes.path()), (QStringList{"1_01.bmp", "1_02.bmp", "1_03.01.bmp",
                                                     "1_03.02.bmp", "1_05.bmp", "2_01.bmp"}));
}

// Each pattern is refused: some can give two pictures one name, one puts files in a subfolder, one
// uses an unknown field and one leaves a brace open.
void CliExtractTest::collidingPatternsAreRefused_data() {
    QTest::addColumn<QString>("pattern");
    QTest::newRow("deck alone") << QStringLiteral("{deck}");
    QTest::newRow("slide without shape") << QStringLiteral("{deck}-{slide:02}");
    QTest::newRow("name and shape") << QStringLiteral("{name}-{shape}");
    QTest::newRow("no field") << QStringLiteral("picture");
    QTest::newRow("a folder") << QStringLiteral("sub/{n}");
    QTest::newRow("unknown field") << QStringLiteral("{page}-{n}");
    QTest::newRow("open brace") << QStringLiteral("{n");
}

void CliExtractTest::collidingPatternsAreRefused() {
    QFETCH(QString, pattern);
    QTemporaryDir out;
    const Run run =
        runCli({QStringLiteral("--name"), pattern, QStringLiteral("-o"), out.path(), deck_});
    // Exit 2, nothing printed, one error line and no file, so the pattern is checked before any
    // extraction.
    QCOMPARE(run.status, 2);
    QVERIFY(run.lines.isEmpty());
    QCOMPARE(run.errors.count(QLatin1Char('\n')), 1);
    QCOMPARE(filesUnder(out.path()), QStringList());
}

void CliExtractTest::manifestMapsEveryFileToItsShape() {
    QTemporaryDir out;
    const QString manifest = out.filePath(QStringLiteral("list.tsv"));
    // The manifest sits inside the output folder but must not count among the pictures: exactly
    // six rows follow.
    const Run run = runCli({QStringLiteral("-q"), QStringLiteral("--by-content"),
                            QStringLiteral("-f"), QStringLiteral("jpg"), QStringLiteral("-o"),
                            out.path(), QStringLiteral("--manifest"), manifest, deck_});
    QCOMPARE(run.status, 0);
    const QStringList rows =
        QString::fromUtf8(fileBytes(manifest)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 6);
    // Columns: presentation, slide, shape number, shape name, file written, width, height, format;
    // -f jpg is reported as "jpeg".
    QCOMPARE(rows[0],
             QStringList({deck_, "1", "1", "Grafik 3", out.filePath("deck1.jpg"), "8", "4", "jpeg"})
                 .join(QLatin1Char('\t')));
    // A group member's shape number is "3.1", and its size is the drawn size on the slide, 16 x 8.
    QCOMPARE(rows[2], QStringList({deck_, "1", "3.1", "Image 2", out.filePath("deck3.jpg"), "16",
                                   "8", "jpeg"})
                          .join(QLatin1Char('\t')));
    QCOMPARE(rows[5], QStringList({deck_, "2", "1", "Picture 1", out.filePath("deck6.jpg"), "8",
                                   "4", "jpeg"})
                          .join(QLatin1Char('\t')));

    const QString stored = out.filePath(QStringLiteral("stored.tsv"));
    QTemporaryDir media;
    // By name with --original only Picture 7 and Picture 1 are written.
    QCOMPARE(runCli({QStringLiteral("-q"), QStringLiteral("--original"), QStringLiteral("-o"),
                     media.path(), QStringLiteral("--manifest"), stored, deck_})
                 .status,
             0);
    // Picture 7's frame is 12 x 12, yet the row says 6 x 6: with --original the size is that of
    // the stored JPEG; each row ends with a newline.
    QCOMPARE(
        QString::fromUtf8(fileBytes(stored)),
        QStringList({deck_, "1", "5", "Picture 7", media.filePath("deck1.jpg"), "6", "6", "jpeg"})
                .join(QLatin1Char('\t')) +
            QLatin1Char('\n') +
            QStringList(
                {deck_, "2", "1", "Picture 1", media.filePath("deck2.png"), "8", "4", "png"})
                .join(QLatin1Char('\t')) +
            QLatin1Char('\n'));
}

void CliExtractTest::optionsMayFollowTheFiles() {
    QTemporaryDir out;
    // "-qo" joins -q and -o, so -o takes the next argument, here given after the file.
    const Run run = runCli({deck_, QStringLiteral("-fpng"), QStringLiteral("--by-content"),
                            QStringLiteral("-qo"), out.path()});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.lines.size(), 6);
    QCOMPARE(filesUnder(out.path()).value(0), QStringLiteral("deck1.png"));

    // After "--" everything is a file, even what looks like an option.
    const Run ended = runCli({QStringLiteral("-q"), QStringLiteral("-o"), out.path(),
                              QStringLiteral("--"), QStringLiteral("--by-content")});
    QCOMPARE(ended.status, 1);
    QVERIFY2(ended.errors.startsWith(QStringLiteral("slidelifter-cli: --by-content: ")),
             qPrintable(ended.errors));
}

// Keynote.PPTX is found two levels down despite its upper-case extension, while "~draft.pptx" and
// deck.zip are passed over; the files are named after "Keynote".
void CliExtractTest::foldersAreSearchedForPresentations() {
    QTemporaryDir tree;
    QVERIFY(QDir(tree.path()).mkpath(QStringLiteral("talks/2024")));
    QVERIFY(QFile::copy(deck_, tree.filePath(QStringLiteral("talks/2024/Keynote.PPTX"))));
    QVERIFY(QFile::copy(deck_, tree.filePath(QStringLiteral("talks/~draft.pptx"))));
    QVERIFY(QFile::copy(deck_, tree.filePath(QStringLiteral("talks/deck.zip"))));
    QTemporaryDir out;
    const Run run =
        runCli({QStringLiteral("-q"), QStringLiteral("-o"), out.path(), tree.filePath("talks")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errors, QString());
    QCOMPARE(filesUnder(out.path()), (QStringList{"Keynote1.bmp", "Keynote2.bmp"}));

    QTemporaryDir empty;
    // An empty folder is not a failure (exit 0), yet the one-line notice is given even with -q.
    const Run nothing =
        runCli({QStringLiteral("-q"), QStringLiteral("-o"), out.path(), empty.path()});
    QCOMPARE(nothing.status, 0);
    QCOMPARE(nothing.errors,
             QStringLiteral("slidelifter-cli: %1: no presentation found\n").arg(empty.path()));
}

// linked.pptx has three pictures, the second linked to an outside file that cannot be drawn.
void CliExtractTest::aSkippedShapeIsToldAndItsNumberStaysUnused() {
    using namespace pptxfixtures;
    PptxBuilder builder;
    const int slide = builder.addSlide();
    const QString png = builder.linkMedia(slide, builder.addMedia(transparentPng_, "png"));
    builder.add(slide,
                picture(PictureDescription(QStringLiteral("Picture 1"), pixels(0, 0, 8, 4), png)));
    PictureDescription linked(QStringLiteral("Picture 2"), pixels(0, 0, 8, 4));
    linked.linkId = builder.linkExternal(slide, QStringLiteral("file:///elsewhere.png"));
    linked.id = 3;
    builder.add(slide, picture(linked));
    PictureDescription last(QStringLiteral("Picture 3"), pixels(0, 0, 8, 4), png);
    last.id = 4;
    builder.add(slide, picture(last));
    const QString path = inputs_.filePath(QStringLiteral("linked.pptx"));
    QVERIFY(builder.write(path));

    // Both with stored bytes and with drawing: the skipped shape leaves number 2 unused, so the
    // third picture stays linked3.
    for (const QString& mode : {QStringLiteral("--original"), QStringLiteral("-fpng")}) {
        QTemporaryDir out;
        const Run run = runCli({mode, QStringLiteral("-o"), out.path(), path});
        // There is no -q here, so the skip line is followed by the summary line.
        QCOMPARE(run.status, 1);
        QCOMPARE(filesUnder(out.path()), (QStringList{"linked1.png", "linked3.png"}));
        const QStringList told = run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(told.size(), 2);
        QVERIFY2(told[0].startsWith(QStringLiteral("slidelifter-cli: %1: slide 1, shape 2 "
                                                   "(\"Picture 2\") skipped: ")
                                        .arg(path)),
                 qPrintable(told[0]));
        QCOMPARE(told[1], QStringLiteral("slidelifter-cli: 1 presentation, 2 pictures written, 1 "
                                         "shape skipped, 0 presentations not read"));
    }
}

void CliExtractTest::wrongOptionIsOneLineAndExitTwo() {
    QTemporaryDir out;
    // An unknown option even after the files stops the run before any output: exit 2, one fixed
    // line pointing to --help.
    const Run run = runCli({QStringLiteral("-o"), out.path(), deck_, QStringLiteral("--colour")});
    QCOMPARE(run.status, 2);
    QVERIFY(run.lines.isEmpty());
    QCOMPARE(run.errors, QStringLiteral("slidelifter-cli: unknown option '--colour' (see "
                                        "slidelifter-cli --help)\n"));
    QCOMPARE(filesUnder(out.path()), QStringList());
}

void CliExtractTest::summaryUnlessQuiet() {
    QTemporaryDir out;
    const QString missing = out.filePath(QStringLiteral("missing.pptx"));
    // missing.pptx does not exist, so the run ends with status 1 and reports it in a line of its
    // own.
    const Run run = runCli({QStringLiteral("-o"), out.path(), deck_, missing});
    QCOMPARE(run.status, 1);
    const QStringList told = run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(told.size(), 2);
    QVERIFY(told[0].startsWith(QStringLiteral("slidelifter-cli: %1: ").arg(missing)));
    // The file is named once.
    QCOMPARE(told[0].count(missing), 1);
    // The missing file still counts among the 2 presentations and as the 1 not read.
    QCOMPARE(told[1], QStringLiteral("slidelifter-cli: 2 presentations, 2 pictures written, 0 "
                                     "shapes skipped, 1 presentation not read"));
    // With -q and nothing going wrong, no error text is given at all.
    const Run quiet = runCli({QStringLiteral("-q"), QStringLiteral("-o"), out.path(), deck_});
    QCOMPARE(quiet.errors, QString());
}

void CliExtractTest::severalJobsWriteWhatOneJobWrites_data() {
    QTest::addColumn<QStringList>("names"); // "deck" is the test's own; others in the corpus
    QTest::addColumn<int>("status");
    // Presentations side by side on the threads.
    QTest::newRow("several presentations") << QStringList{"deck",
                                                          "missing.pptx",
                                                          "pptx/shp-picture.pptx",
                                                          "ppt/41384.ppt",
                                                          "ppt/54332a.ppt",
                                                          "pptx/54542_cropped_bitmap.pptx",
                                                          "ppt/pictures.ppt",
                                                          "damaged/Password_Protected-hello.ppt",
                                                          "pptx/shp-groupshape.pptx"}
                                           << 1; // the missing and the protected file
    // One presentation: its shapes side by side, drawn by the full drawer and as plain ones.
    QTest::newRow("one presentation's drawn shapes") << QStringList{"ppt/44770.ppt"} << 0;
    QTest::newRow("one presentation's plain shapes")
        << QStringList{"pptx/54542_cropped_bitmap.pptx"} << 0;
    QTest::newRow("the test's presentation") << QStringList{"deck"} << 0;
}

// "deck" means the test's own presentation, a name with "/" a corpus file, and anything else is
// used as given, such as the missing file.
void CliExtractTest::severalJobsWriteWhatOneJobWrites() {
    QFETCH(QStringList, names);
    QFETCH(int, status);
    QStringList presentations;
    for (const QString& name : names)
        presentations.append(name == QLatin1String("deck")     ? deck_
                             : name.contains(QLatin1Char('/')) ? corpus + QLatin1Char('/') + name
                                                               : name);
    QTemporaryDir one;
    QTemporaryDir two;
    // Each run writes its manifest into its own output folder, so the manifest is also among the
    // files compared.
    const auto run = [&](const QString& folder, const QString& jobs) {
        return runCli(QStringList{QStringLiteral("--by-content"), QStringLiteral("-j"), jobs,
                                  QStringLiteral("-o"), folder, QStringLiteral("--manifest"),
                                  folder + QStringLiteral("/list.tsv")} +
                      presentations);
    };
    Run serial = run(one.path(), QStringLiteral("1"));
    Run parallel = run(two.path(), QStringLiteral("2"));
    QCOMPARE(serial.status, status);
    QCOMPARE(parallel.status, serial.status);
    // More than two printed lines makes sure the comparison is made on real output.
    QVERIFY(serial.lines.size() > 2);
    // Printed paths differ only by output folder, so the parallel folder is replaced by the serial
    // one before comparing.
    QCOMPARE(parallel.lines.replaceInStrings(two.path(), one.path()), serial.lines);
    QCOMPARE(parallel.errors.replace(two.path(), one.path()), serial.errors);

    const QStringList files = filesUnder(one.path());
    QCOMPARE(filesUnder(two.path()), files);
    for (const QString& file : files) {
        const QByteArray parallelBytes = fileBytes(two.filePath(file));
        // The manifest holds output paths, so it is compared after the same replacement; every
        // other file must match byte for byte.
        if (file == QStringLiteral("list.tsv"))
            QCOMPARE(QString::fromUtf8(parallelBytes).replace(two.path(), one.path()),
                     QString::fromUtf8(fileBytes(one.filePath(file))));
        else
            QVERIFY2(parallelBytes == fileBytes(one.filePath(file)), qPrintable(file));
    }
}

// Each row gives the presentations to build, the options, files already left in the output folder,
// the names expected in told order, and the exit status.
void CliExtractTest::namesMetInOneRunGetVariants_data() {
    QTest::addColumn<QStringList>("decks");   // see writeDecks
    QTest::addColumn<QStringList>("options"); // before the presentations
    QTest::addColumn<QStringList>("left");    // files in the output folder before the run
    QTest::addColumn<QStringList>("written"); // "name=deck.picture", in the order told
    QTest::addColumn<int>("status");

    // The second deck.pptx adds " (2)" only where its name is taken: deck1 and deck2 become
    // variants, deck3 is still free.
    QTest::newRow("one name in two folders")
        << QStringList{"a/deck.pptx:pp", "b/deck.pptx:ppp"} << QStringList() << QStringList()
        << QStringList{"deck1.bmp=0.1", "deck2.bmp=0.2", "deck1 (2).bmp=1.1", "deck2 (2).bmp=1.2",
                       "deck3.bmp=1.3"}
        << 0;
    QTest::newRow("three of one name")
        << QStringList{"a/deck.pptx:p", "b/deck.pptx:p", "c/deck.pptx:p"} << QStringList()
        << QStringList() << QStringList{"deck1.bmp=0.1", "deck1 (2).bmp=1.1", "deck1 (3).bmp=2.1"}
        << 0;
    // talk.pptx picture 11 and talk1.pptx picture 1 both mean talk11.bmp; the later one gets
    // "talk11 (2)", while talk1's picture 2 takes the free talk12.
    QTest::newRow("picture 11 and picture 1 of the name with a 1")
        << QStringList{"talk.pptx:ppppppppppp", "talk1.pptx:pp"} << QStringList() << QStringList()
        << QStringList{"talk1.bmp=0.1", "talk2.bmp=0.2",   "talk3.bmp=0.3",   "talk4.bmp=0.4",
                       "talk5.bmp=0.5", "talk6.bmp=0.6",   "talk7.bmp=0.7",   "talk8.bmp=0.8",
                       "talk9.bmp=0.9", "talk10.bmp=0.10", "talk11.bmp=0.11", "talk11 (2).bmp=1.1",
                       "talk12.bmp=1.2"}
        << 0;
    // Order alone decides: reversed, talk1.pptx takes talk11 first and talk.pptx's eleventh
    // picture gets the variant.
    QTest::newRow("the earlier of the run keeps the name, whatever it is")
        << QStringList{"talk1.pptx:pp", "talk.pptx:ppppppppppp"} << QStringList() << QStringList()
        << QStringList{"talk11.bmp=0.1",     "talk12.bmp=0.2", "talk1.bmp=1.1", "talk2.bmp=1.2",
                       "talk3.bmp=1.3",      "talk4.bmp=1.4",  "talk5.bmp=1.5", "talk6.bmp=1.6",
                       "talk7.bmp=1.7",      "talk8.bmp=1.8",  "talk9.bmp=1.9", "talk10.bmp=1.10",
                       "talk11 (2).bmp=1.11"}
        << 0;
    // Files left by an earlier run do not count as taken: deck1.bmp and "deck1 (2).bmp" are
    // written over, and "deck2 (2).bmp", which is never written, is left as it was.
    QTest::newRow("files of an earlier run are replaced")
        << QStringList{"a/deck.pptx:pp", "b/deck.pptx:p"} << QStringList()
        << QStringList{"deck1.bmp", "deck1 (2).bmp", "deck2 (2).bmp"}
        << QStringList{"deck1.bmp=0.1", "deck2.bmp=0.2", "deck1 (2).bmp=1.1"} << 0;
    // The skipped 'l' shape writes no deck2.bmp, yet the name counts as taken, so b's second
    // picture is still "deck2 (2)".
    QTest::newRow("a skipped shape keeps its name from the later presentations")
        << QStringList{"a/deck.pptx:plp", "b/deck.pptx:ppp"} << QStringList() << QStringList()
        << QStringList{"deck1.bmp=0.1", "deck3.bmp=0.3", "deck1 (2).bmp=1.1", "deck2 (2).bmp=1.2",
                       "deck3 (2).bmp=1.3"}
        << 1;
    // m/deck.pptx is never written, so it is index 1 and reads nothing; b is index 2, its picture
    // 1 gets "deck1 (2)", its picture 2 the free deck2.
    QTest::newRow("an unreadable presentation between")
        << QStringList{"a/deck.pptx:p", "m/deck.pptx:", "b/deck.pptx:pp"} << QStringList()
        << QStringList() << QStringList{"deck1.bmp=0.1", "deck1 (2).bmp=2.1", "deck2.bmp=2.2"} << 1;
    // Without {deck} two presentations meet on "1-1" and "1-2"; the variant goes before the
    // extension.
    QTest::newRow("a pattern without the presentation's name")
        << QStringList{"a/deck.pptx:pp", "b/other.pptx:pp"}
        << QStringList{"--name", "{slide}-{n}", "-f", "png"} << QStringList()
        << QStringList{"1-1.png=0.1", "1-2.png=0.2", "1-1 (2).png=1.1", "1-2 (2).png=1.2"} << 0;
}

// Every picture of the run keeps a file of its own, the names told are the files written, and
// several jobs write and tell exactly what one job does, whatever the timing of the threads.
void CliExtractTest::namesMetInOneRunGetVariants() {
    QFETCH(QStringList, decks);
    QFETCH(QStringList, options);
    QFETCH(QStringList, left);
    QFETCH(QStringList, written);
    QFETCH(int, status);
    QTemporaryDir folder;
    const QStringList presentations = writeDecks(folder.path(), decks, transparentPng_);
    QVERIFY(!presentations.isEmpty());

    // Leftover files are written into each fresh output folder before its run; a default Run on
    // failure then fails the status check.
    const auto run = [&](const QString& jobs, const QString& out) {
        for (const QString& name : left) {
            QFile file(out + QLatin1Char('/') + name);
            if (!file.open(QIODevice::WriteOnly) || file.write("left by an earlier run") < 0)
                return Run();
        }
        return runCli(QStringList{QStringLiteral("-q"), QStringLiteral("-j"), jobs,
                                  QStringLiteral("-o"), out, QStringLiteral("--manifest"),
                                  out + QStringLiteral(".tsv")} +
                      options + presentations);
    };
    QTemporaryDir outputs;
    const QString serialOut = outputs.filePath(QStringLiteral("serial"));
    QVERIFY(QDir().mkpath(serialOut));
    const Run serial = run(QStringLiteral("1"), serialOut);
    QCOMPARE(serial.status, status);

    QStringList told;
    // The expected files are the leftovers plus every name written, counted once.
    QStringList files = left;
    for (const QString& entry : written) {
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        const QString source = entry.section(QLatin1Char('='), 1);
        told.append(serialOut + QLatin1Char('/') + name);
        if (!files.contains(name))
            files.append(name);
        const QImage image(serialOut + QLatin1Char('/') + name);
        // Each file's width tells which presentation and picture it holds, through pictureWidth.
        QCOMPARE(image.width(), pictureWidth(source.section(QLatin1Char('.'), 0, 0).toInt(),
                                             source.section(QLatin1Char('.'), 1).toInt()));
    }
    files.sort();
    QCOMPARE(serial.lines, told);
    QCOMPARE(filesUnder(serialOut), files); // no temporary file stays either
    QStringList manifestFiles;
    for (const QString& entry : QString::fromUtf8(fileBytes(serialOut + QStringLiteral(".tsv")))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        manifestFiles.append(entry.section(QLatin1Char('\t'), 4, 4));
    QCOMPARE(manifestFiles, told);

    // Two jobs are run five times, each into its own folder, so that differences caused by thread
    // timing have several chances to show.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString parallelOut = outputs.filePath(QStringLiteral("parallel%1").arg(attempt));
        QVERIFY(QDir().mkpath(parallelOut));
        Run parallel = run(QStringLiteral("2"), parallelOut);
        QCOMPARE(parallel.status, serial.status);
        QCOMPARE(parallel.lines.replaceInStrings(parallelOut, serialOut), serial.lines);
        QCOMPARE(parallel.errors.replace(parallelOut, serialOut), serial.errors);
        QCOMPARE(QString::fromUtf8(fileBytes(parallelOut + QStringLiteral(".tsv")))
                     .replace(parallelOut, serialOut),
                 QString::fromUtf8(fileBytes(serialOut + QStringLiteral(".tsv"))));
        QCOMPARE(filesUnder(parallelOut), files);
        for (const QString& file : files)
            QVERIFY2(fileBytes(parallelOut + QLatin1Char('/') + file) ==
                         fileBytes(serialOut + QLatin1Char('/') + file),
                     qPrintable(file));
    }
}

void CliExtractTest::aFolderInTheWayIsToldUnderTheNameMeant() {
    QTemporaryDir out;
    // A folder named like the first output takes its place, so Picture 7 (shape 5 of slide 1)
    // cannot be written there.
    QVERIFY(QDir(out.path()).mkdir(QStringLiteral("deck1.bmp")));
    const Run run = runCli({QStringLiteral("-q"), QStringLiteral("-o"), out.path(), deck_});
    QCOMPARE(run.status, 1);
    // The failure is confined to that shape: deck2.bmp is still written and told, and the status
    // is 1.
    QCOMPARE(run.lines, QStringList{out.filePath(QStringLiteral("deck2.bmp"))});
    QCOMPARE(run.errors,
             QStringLiteral("slidelifter-cli: %1: slide 1, shape 5 (\"Picture 7\") skipped: "
                            "cannot write %2: the name is that of a folder\n")
                 .arg(deck_, out.filePath(QStringLiteral("deck1.bmp"))));
    // The folder in the way is not among what filesUnder returns; only deck2.bmp is.
    QCOMPARE(filesUnder(out.path()), QStringList{"deck2.bmp"});
}

void CliExtractTest::aLinkIsWrittenThrough() {
    QTemporaryDir out;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("kept.bmp"));
    QVERIFY(QFile(target).open(QIODevice::WriteOnly));
    // deck1.bmp in the output folder is a symbolic link to an empty file in another folder.
    QVERIFY(QFile::link(target, out.filePath(QStringLiteral("deck1.bmp"))));
    const Run run = runCli({QStringLiteral("-q"), QStringLiteral("-o"), out.path(), deck_});
    QCOMPARE(run.status, 0);
    // The link stays a link, the 12 x 12 picture lands in its target, and no other file appears
    // beside the target.
    QVERIFY(QFileInfo(out.filePath(QStringLiteral("deck1.bmp"))).isSymLink());
    QCOMPARE(QImage(target).size(), QSize(12, 12));
    QCOMPARE(filesUnder(elsewhere.path()), QStringList{"kept.bmp"});
}

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(CliExtractTest)
#include "tst_extract.moc"
