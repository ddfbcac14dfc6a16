// Writes the sample presentations that ship in Samples/: two decks of pictures of the kinds
// users meet (photographs, a cropped one, a rotated one, a flipped one, a logo with
// transparent parts, a chart), each picture shape named "Picture N". scripts/make-samples runs
// it and turns the second deck into the binary .ppt format.
#include "PptxWriter.h"
#include "SamplePictures.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

using namespace pptxwriter;
namespace pictures = samplepictures;

namespace {

// English Metric Units are the unit of lengths in Office Open XML files, 914400 to the inch, so
// inches(0.5, ...) starts at 457200.
constexpr int emuPerInch = 914400;

// Converts a frame in inches to one in EMUs, rounding each value to the nearest whole unit.
QRect inches(double x, double y, double width, double height) {
    return QRect(qRound(x * emuPerInch), qRound(y * emuPerInch), qRound(width * emuPerInch),
                 qRound(height * emuPerInch));
}

// Every picture shape is named "Picture N", which is what the shipped-samples test looks for when
// it counts pictures; N runs on across the slides of one deck.
Picture jpegPicture(int number, const QString& description, const QImage& image, QRect frame) {
    return Picture{QStringLiteral("Picture %1").arg(number), description, pictures::jpeg(image),
                   QStringLiteral("jpeg"), frame};
}

Picture pngPicture(int number, const QString& description, const QImage& image, QRect frame) {
    return Picture{QStringLiteral("Picture %1").arg(number), description, pictures::png(image),
                   QStringLiteral("png"), frame};
}

// All headings share one frame along the top of the slide and are named "TextBox N", so they never
// count as pictures.
TextBox heading(int number, const QString& text) {
    return TextBox{QStringLiteral("TextBox %1").arg(number), text, inches(0.5, 0.25, 12.3, 0.8)};
}

// Four slides: a plain photograph; a rotated one and a cropped one; a logo with transparent parts
// framed within a filled rectangle beside a chart; and the lake photograph flipped.
Deck travelPhotos() {
    Deck deck{QStringLiteral("Sample - Travel Photos"), {}};
    Slide first;
    first.texts.append(heading(1, QStringLiteral("Travel photos: a mountain lake")));
    first.pictures.append(jpegPicture(1, QStringLiteral("A mountain lake at midday"),
                                      pictures::mountainLake(), inches(1.9, 1.2, 9.5, 6.0)));
    deck.slides.append(first);

    Slide second;
    second.texts.append(heading(1, QStringLiteral("A rotated photo and a cropped one")));
    Picture city = jpegPicture(2, QStringLiteral("The city at night, turned a little"),
                               pictures::cityAtNight(), inches(0.9, 1.6, 5.6, 4.2));
    // Turned a little, as its description says.
    city.rotation = 8;
    second.pictures.append(city);
    // 15 % off the top, 10 % off the bottom, 12 % off each side.
    Picture flower = jpegPicture(3, QStringLiteral("A flower, cropped"), pictures::flower(),
                                 inches(7.6, 1.3, 3.6, 5.6));
    // Crop values are in thousandths of a percent, so 12000 takes 12 % off that side.
    flower.cropLeft = 12000;
    flower.cropRight = 12000;
    flower.cropTop = 15000;
    flower.cropBottom = 10000;
    second.pictures.append(flower);
    deck.slides.append(second);

    Slide third;
    // The logo's frame lies inside this rectangle's frame, 0.5 inch in from each edge: 0.6 + 0.5 =
    // 1.1 and 5.6 - 1.0 = 4.6.
    third.rectangles.append(FilledRectangle{QStringLiteral("Rectangle 1"),
                                            inches(0.6, 1.3, 5.6, 5.6), QStringLiteral("F28E2B")});
    third.texts.append(heading(2, QStringLiteral("A logo with transparent parts, and a chart")));
    third.pictures.append(pngPicture(4, QStringLiteral("A round logo on a transparent background"),
                                     pictures::transparentLogo(), inches(1.1, 1.8, 4.6, 4.6)));
    third.pictures.append(pngPicture(5, QStringLiteral("A bar chart"), pictures::barChart(),
                                     inches(6.8, 1.9, 6.0, 4.0)));
    deck.slides.append(third);

    Slide fourth;
    fourth.texts.append(heading(1, QStringLiteral("The lake, mirrored")));
    Picture lake = jpegPicture(6, QStringLiteral("A mountain lake, flipped left to right"),
                               pictures::mountainLake(), inches(2.4, 1.3, 8.5, 5.6));
    // The same lake image as on the first slide, mirrored.
    lake.flipHorizontal = true;
    fourth.pictures.append(lake);
    deck.slides.append(fourth);
    return deck;
}

// Three slides with four pictures: a sunset, a cropped flower beside a turned logo with a filled
// rectangle, and the city photograph.
Deck gardenPictures() {
    Deck deck{QStringLiteral("Sample - Garden Pictures"), {}};
    Slide first;
    first.texts.append(heading(1, QStringLiteral("Pictures from the garden and the beach")));
    first.pictures.append(jpegPicture(1, QStringLiteral("Sunset over the sea"),
                                      pictures::beachSunset(), inches(1.3, 1.2, 10.7, 6.0)));
    deck.slides.append(first);

    Slide second;
    Picture flower = jpegPicture(2, QStringLiteral("A flower, cropped to its head"),
                                 pictures::flower(), inches(0.8, 0.8, 4.8, 4.8));
    // 20 % off the top and 30 % off the bottom, in the same units as the travel deck's crop.
    flower.cropTop = 20000;
    flower.cropBottom = 30000;
    second.pictures.append(flower);
    Picture logo = pngPicture(3, QStringLiteral("A logo with transparent parts, turned"),
                              pictures::transparentLogo(), inches(7.0, 1.4, 4.2, 4.2));
    logo.rotation = 340;
    // The rectangle's frame reaches 0.4 inch past the logo's frame on every side: 6.6 + 5.0 = 11.6
    // against 7.0 + 4.2 = 11.2.
    second.rectangles.append(FilledRectangle{QStringLiteral("Rectangle 1"),
                                             inches(6.6, 1.0, 5.0, 5.0), QStringLiteral("59A14F")});
    second.pictures.append(logo);
    deck.slides.append(second);

    Slide third;
    third.texts.append(heading(1, QStringLiteral("The city at night")));
    third.pictures.append(jpegPicture(4, QStringLiteral("The city at night"),
                                      pictures::cityAtNight(), inches(2.4, 1.3, 7.5, 5.6)));
    deck.slides.append(third);
    return deck;
}

} // namespace

// The offscreen platform is set before QGuiApplication is constructed, which is when the platform
// plugin is chosen, so the tool runs without a display. A wrong argument count exits with 2, and a
// folder or deck that cannot be written exits with 1.
int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath makes any missing parent folders as well.
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // Writes the decks in order, each as its title plus ".pptx" in the output folder. It prints
    // each path written and stops at the first failure, whose message goes to stderr.
    for (const Deck& deck : {travelPhotos(), gardenPictures()}) {
        const QString path = folder.filePath(deck.title + QStringLiteral(".pptx"));
        QString failure;
        if (!write(deck, path, &failure)) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
