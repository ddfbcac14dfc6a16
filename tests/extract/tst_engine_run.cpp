// "Start Extracting" through the window's handler over the real presentation engine: built
// presentations for the names and formats, corpus files for real-world pictures.
#include "BuiltDecks.h"
#include "ExtractionFixture.h"
#include "WindowFixture.h"
#include "deck/Engine.h"
#include "extract/ExtractionRun.h"
#include "filelist/FileListView.h"
#include "fixtures/PptxBuilder.h"
#include "services/ErrorReport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

using fixture::errorReports;
using fixture::filesUnder;
using fixture::writeDeck;
using Window = fixture::Window<deck::EngineAutomation>;

namespace {

// Corpus root from the SLIDELIFTER_CORPUS compile definition.
const QString corpus = QStringLiteral(SLIDELIFTER_CORPUS);

// Clicks the button whose handler runs the extraction. The checks after each press rely on the run
// having finished by the time click() returns.
void press(Window& window) {
    window.form.PushButton2->click();
}

} // namespace

// Fills the window's folder text and file list, presses the start button, and then checks the
// error-report dialogs, the final message and the files written under the window's output folder.
class EngineRunTest : public QObject {
    Q_OBJECT
private slots:
    void namesFollowTheOutputFolderTextAndTheFileName_data() {
        // folderText is appended as it stands to window.out's path, with no slash added between
        // the two.
        QTest::addColumn<QString>("folderText"); // under the output folder
        QTest::addColumn<QString>("input");      // under the input folder
        QTest::addColumn<QStringList>("files");
        QTest::newRow("deck.pptx")
            << "/out/"
            << "/in/deck.pptx" << QStringList{"out/deck1.bmp", "out/deck2.bmp", "out/deck3.bmp"};
        QTest::newRow("my.deck.pptx")
            << "/out/"
            << "/in/my.deck.pptx"
            << QStringList{"out/my.deck1.bmp", "out/my.deck2.bmp", "out/my.deck3.bmp"};
        // Without a trailing slash, "out" is joined straight to the stem, so the files land in the
        // output root as "outdeck1.bmp" and so on.
        QTest::newRow("folder text without slash")
            << "/out"
            << "/in/deck.pptx" << QStringList{"outdeck1.bmp", "outdeck2.bmp", "outdeck3.bmp"};
        // Only the file name is searched for an extension. "noext" has none, so the dot in "in.d"
        // does not cut the stem.
        QTest::newRow("no extension in a dotted folder")
            << "/out/"
            << "/in.d/noext" << QStringList{"out/noext1.bmp", "out/noext2.bmp", "out/noext3.bmp"};
        // Only the last extension is removed, so "a.ppt.ppt" gives the stem "a.ppt".
        QTest::newRow("extension twice")
            << "/out/"
            << "/in/a.ppt.ppt" << QStringList{"out/a.ppt1.bmp", "out/a.ppt2.bmp", "out/a.ppt3.bmp"};
    }
    void namesFollowTheOutputFolderTextAndTheFileName() {
        QFETCH(QString, folderText);
        QFETCH(QString, input);
        QFETCH(QStringList, files);
        QTemporaryDir in;
        // writeDeck with only a path builds a presentation of three pictures, which is what each
        // row's three files expect.
        writeDeck(in.path() + input);
        Window window;
        // The "out" subfolder must exist because every row's folder text points into it.
        QVERIFY(QDir(window.out.path()).mkdir("out"));
        window.form.Text1->setText(window.out.path() + folderText);
        window.form.ListView1->append(in.path() + input);
        press(window);
        QVERIFY2(errorReports(window.env.dialogs).isEmpty(),
                 qPrintable(errorReports(window.env.dialogs).join("\n")));
        // A clean run shows exactly one message, the done text.
        QCOMPARE(window.env.dialogs.messageTexts(), QStringList{ExtractionRun::doneText});
        QCOMPARE(filesUnder(window.out.path()), files);
    }

    void bmpFilesHoldEachPictureAtItsShapesSize() {
        QTemporaryDir in;
        writeDeck(in.filePath("deck.pptx"));
        Window window;
        window.form.ListView1->append(in.filePath("deck.pptx"));
        press(window);
        // These are the shape sizes writeDeck uses by default, in slide order.
        const QList<QSize> sizes{{120, 80}, {64, 64}, {30, 90}};
        for (int k = 1; k <= 3; ++k) {
            QImageReader reader(window.out.filePath(QStringLiteral("deck%1.bmp").arg(k)));
            // The format is read from the file's content, not from its extension.
            QCOMPARE(reader.format(), QByteArray("bmp"));
            const QImage image = reader.read();
            QCOMPARE(image.size(), sizes[k - 1]);
        }
        // The picture fills the shape: a stretched copy of the drawn picture, no blank border.
        const QImage first(window.out.filePath("deck1.bmp"));
        const QImage expected = fixture::detailedPicture().scaled(120, 80, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation);
        // The pixel at (60, 40) is the middle of the 120 by 80 image. It is compared within 60 per
        // channel to allow for differences in resampling.
        const QColor corner = first.pixelColor(60, 40);
        const QColor wanted = expected.pixelColor(60, 40);
        QVERIFY(qAbs(corner.red() - wanted.red()) < 60 &&
                qAbs(corner.green() - wanted.green()) < 60);
    }

    void jpegLeavesNoBmpReplacesFilesAndFollowsTheQuality() {
        QTemporaryDir in;
        writeDeck(in.filePath("deck.pptx"), {{300, 200}, {300, 200}, {300, 200}});
        Window window;
        // A 1 MiB filler file sits at the first output name beforehand; after the run, a size
        // below 1 MiB shows it was replaced.
        QFile old(window.out.filePath("deck1.jpg"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(1 << 20, 'x'));
        old.close();
        // Option2 selects JPEG output and Slider1 sets the quality that the run reads.
        window.form.Option2->click();
        window.form.Slider1->setValue(95);
        window.form.ListView1->append(in.filePath("deck.pptx"));
        press(window);
        QCOMPARE(filesUnder(window.out.path()),
                 (QStringList{"deck1.jpg", "deck2.jpg", "deck3.jpg"}));
        const qint64 high = QFileInfo(window.out.filePath("deck1.jpg")).size();
        QVERIFY(high < (1 << 20));
        QImageReader reader(window.out.filePath("deck1.jpg"));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.read().size(), QSize(300, 200));

        // A second press in the same window writes to the same names again, this time at quality
        // 10, which must give less than half the bytes.
        window.form.Slider1->setValue(10);
        press(window);
        const qint64 low = QFileInfo(window.out.filePath("deck1.jpg")).size();
        QVERIFY2(low < high / 2, qPrintable(QString("%1 vs %2").arg(low).arg(high)));
    }

    void corpusPresentationsGiveTheirPictures() {
        Window window;
        window.form.ListView1->append(corpus + "/pptx/shp-picture.pptx");
        window.form.ListView1->append(corpus + "/ppt/41384.ppt");
        press(window);
        QVERIFY2(errorReports(window.env.dialogs).isEmpty(),
                 qPrintable(errorReports(window.env.dialogs).join("\n")));
        // Both presentations go into one folder and are listed in sorted order.
        QCOMPARE(filesUnder(window.out.path()),
                 (QStringList{"413841.bmp", "413842.bmp", "shp-picture1.bmp", "shp-picture2.bmp",
                              "shp-picture3.bmp", "shp-picture4.bmp"}));
        QCOMPARE(QImage(window.out.filePath("shp-picture1.bmp")).size(), QSize(187, 75));
        QCOMPARE(QImage(window.out.filePath("shp-picture2.bmp")).size(), QSize(138, 36));
        QCOMPARE(QImage(window.out.filePath("shp-picture3.bmp")).size(), QSize(200, 285));
        QCOMPARE(QImage(window.out.filePath("413841.bmp")).size(), QSize(430, 323));
        QCOMPARE(QImage(window.out.filePath("413842.bmp")).size(), QSize(370, 277));
    }

    void anEmptyPicturePlaceholderIsSkippedAndReportedOnce() {
        QTemporaryDir in;
        writeDeck(in.filePath("deck.pptx"), {{120, 80}, {64, 64}}, true);
        Window window;
        window.form.ListView1->append(in.filePath("deck.pptx"));
        press(window);
        const QStringList reports = errorReports(window.env.dialogs);
        QCOMPARE(reports.size(), 1);
        // A report is CRLF-separated: the file line, the shape line, and a fixed location line.
        const QStringList lines = reports[0].split("\r\n");
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].contains(in.filePath("deck.pptx")), qPrintable(reports[0]));
        QVERIFY2(lines[1].startsWith("slide 1, shape 2 (\"Picture Placeholder %4\"): "),
                 qPrintable(reports[0]));
        QVERIFY2(
            lines[2].startsWith("in SlideLifter2021/08/31.Form1.PushButton2_Click at line 122\r\r"),
            qPrintable(reports[0]));
        QCOMPARE(window.env.dialogs.messageTexts().last(), ExtractionRun::doneText);
        // The empty placeholder uses picture number 1, so only numbers 2 and 3 are written, at the
        // two real shapes' sizes.
        QCOMPARE(filesUnder(window.out.path()), (QStringList{"deck2.bmp", "deck3.bmp"}));
        QCOMPARE(QImage(window.out.filePath("deck2.bmp")).size(), QSize(120, 80));
        QCOMPARE(QImage(window.out.filePath("deck3.bmp")).size(), QSize(64, 64));
    }

    void aDamagedPresentationIsOneReportAndTheRunGoesOn() {
        QTemporaryDir in;
        writeDeck(in.filePath("deck.pptx"));
        Window window;
        // This corpus file cannot be opened, so it yields a single report, and the presentation
        // after it still produces all three pictures.
        const QString damaged = corpus + "/damaged/Password_Protected-hello.ppt";
        window.form.ListView1->append(damaged);
        window.form.ListView1->append(in.filePath("deck.pptx"));
        press(window);
        const QStringList reports = errorReports(window.env.dialogs);
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains("Password_Protected-hello.ppt") &&
                     reports[0].contains(
                         "\r\nin SlideLifter2021/08/31.Form1.PushButton2_Click at line 122\r\r"),
                 qPrintable(reports[0]));
        QCOMPARE(window.env.dialogs.messageTexts().last(), ExtractionRun::doneText);
        QCOMPARE(filesUnder(window.out.path()),
                 (QStringList{"deck1.bmp", "deck2.bmp", "deck3.bmp"}));
    }
};

// QTEST_MAIN provides the GUI application that the window needs.
QTEST_MAIN(EngineRunTest)
#include "tst_engine_run.moc"
