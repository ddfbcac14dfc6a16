// Time taken by hostile input: every finding kept from fuzzing, run through its target's entry
// as the regression test runs it, the EMF drawings the tests keep as hostile, and pictures that
// paint their whole area thousands of times, drawn at 3000 x 3000 as a picture stretched over a
// slide may be. The tests check that these end in an error or a sane result; this shows how long
// they take. Large pictures drawn into large copies (a 200-megapixel picture as a
// 100-megapixel copy, among others) each run in a process of their own, whose peak resident
// memory is reported as the counter peak_MB (the engine's goal: below 1 GB for any input).
// Outlines and effects at their widest: a 3000 x 2000 picture shape whose shadow, glow, soft
// edges and reflection blur over up to a thousand pixels.
//
//   slidelifter-bench-hostile [--benchmark_filter=overpainting|large|effects]
//   slidelifter-bench-hostile --draw-large-picture NAME    (one large case, run by the above)
#include "LargePictures.h"
#include "deck/render/ShapeRenderer.h"
#include "fixtures/MetafileBuilder.h"
#include "fuzz/FuzzEntries.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

const QString regressionsFolder =
    QStringLiteral(SLIDELIFTER_SOURCE_DIR "/tests/deck/fuzz-regressions");

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void runFinding(benchmark::State& state, const fuzzentries::Entry& entry, const QByteArray& bytes) {
    for (auto _ : state)
        benchmark::DoNotOptimize(entry(bytes));
}

void registerFindings() {
    for (const auto& [target, entry] : fuzzentries::entriesByTarget()) {
        const QDir folder(regressionsFolder + QLatin1Char('/') + target);
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            const QByteArray bytes = readAll(folder.filePath(name));
            benchmark::RegisterBenchmark(
                qPrintable(QStringLiteral("finding/%1/%2").arg(target, name)),
                [entry = entry, bytes](benchmark::State& state) {
                    runFinding(state, entry, bytes);
                })
                ->Unit(benchmark::kMillisecond);
        }
    }
}

void drawOverpainting(benchmark::State& state, deck::PictureFormat format,
                      const QByteArray& bytes) {
    deck::PictureData picture;
    picture.format = format;
    picture.bytes = bytes;
    bool drawn = false;
    for (auto _ : state)
        drawn = deck::renderVectorPicture(picture, QSize(3000, 3000)).ok();
    // 1 when the picture was drawn (perhaps smaller), 0 when its paint budget refused it.
    state.counters["drawn"] = drawn ? 1 : 0;
}

// The EMF drawings the tests keep as hostile, at the tests' size and at 3000 x 3000.
void registerHostileEmf() {
    for (const auto& [name, bytes] : fixtures::hostileEmfDrawings())
        for (const QSize size : {QSize(200, 200), QSize(3000, 3000)}) {
            benchmark::RegisterBenchmark(
                qPrintable(QStringLiteral("hostile-emf/%1/%2").arg(name).arg(size.width())),
                [bytes = bytes, size](benchmark::State& state) {
                    deck::PictureData picture;
                    picture.format = deck::PictureFormat::Emf;
                    picture.bytes = bytes;
                    for (auto _ : state)
                        benchmark::DoNotOptimize(deck::renderVectorPicture(picture, size).ok());
                })
                ->Unit(benchmark::kMillisecond);
        }
}

void registerOverpainting() {
    for (const auto& picture : fixtures::overpaintingPictures(3000))
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("overpainting/") + picture.kind),
                                     [picture = picture](benchmark::State& state) {
                                         drawOverpainting(state, picture.format, picture.bytes);
                                     })
            ->Unit(benchmark::kMillisecond);
}

// Each case in a child process: its time is the child's whole run, the picture's making included.
void registerLargePictures(const QString& program) {
    for (const QString& name : largepictures::caseNames())
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("large/") + name),
                                     [program, name](benchmark::State& state) {
                                         largepictures::Peak peak;
                                         for (auto _ : state)
                                             peak = largepictures::measureInChild(program, name);
                                         state.counters["drawn"] = peak.drawn ? 1 : 0;
                                         state.counters["peak_MB"] =
                                             double(peak.peakKilobytes) / 1024.0;
                                     })
            ->Unit(benchmark::kSecond)
            ->Iterations(1)
            ->UseRealTime();
}

// A 3000 x 2000 picture shape showing a 300 x 200 picture, with the effects of `kind`.
deck::Shape effectShape(const QString& kind, double reach) {
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(QColor(40, 90, 160));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto picture = std::make_shared<deck::PictureData>();
    picture->format = deck::PictureFormat::Png;
    picture->bytes = png;
    deck::Shape shape;
    shape.name = QStringLiteral("Picture 1");
    shape.bounds = QRectF(0, 0, 3000, 2000);
    shape.hasBounds = true;
    shape.picture = picture;
    const bool all = kind == QLatin1String("all");
    if (all || kind == QLatin1String("outline")) {
        deck::ShapeOutline outline;
        outline.width = reach / 10;
        outline.colour = deck::Colour::fromRgb8(200, 0, 0);
        outline.dash = deck::LineDash::Dash;
        outline.compound = deck::LineCompound::Triple;
        shape.outline = outline;
    }
    if (all || kind == QLatin1String("shadow"))
        shape.effects.outerShadow = deck::ShadowEffect{reach,
                                                       reach / 2,
                                                       45,
                                                       1,
                                                       1,
                                                       deck::EffectAlign::Bottom,
                                                       deck::Colour::fromRgb8(0, 0, 0, 100)};
    if (all || kind == QLatin1String("glow"))
        shape.effects.glow = deck::GlowEffect{reach, deck::Colour::fromRgb8(255, 255, 0, 120)};
    if (all || kind == QLatin1String("soft-edges"))
        shape.effects.softEdgeRadius = reach;
    if (all || kind == QLatin1String("reflection")) {
        deck::ReflectionEffect reflection;
        reflection.blur = reach;
        reflection.scaleY = -1;
        reflection.endPosition = 0.5;
        reflection.direction = 90;
        shape.effects.reflection = reflection;
    }
    return shape;
}

void registerEffects() {
    for (const char* kind : {"outline", "shadow", "glow", "soft-edges", "reflection", "all"})
        for (const double reach : {20.0, 1000.0}) {
            const deck::Shape shape = effectShape(QString::fromLatin1(kind), reach);
            benchmark::RegisterBenchmark(
                qPrintable(QStringLiteral("effects/%1/%2").arg(QLatin1String(kind)).arg(reach)),
                [shape](benchmark::State& state) {
                    for (auto _ : state)
                        benchmark::DoNotOptimize(deck::renderShape(shape).ok());
                })
                ->Unit(benchmark::kMillisecond);
        }
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--draw-large-picture")
        return largepictures::drawCase(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
    benchmark::Initialize(&argc, argv);
    registerFindings();
    registerHostileEmf();
    registerOverpainting();
    registerLargePictures(QCoreApplication::applicationFilePath());
    registerEffects();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
