// Time taken by hostile input: every finding kept from fuzzing, run through its target's entry
// as the regression test runs it, the EMF drawings the tests keep as hostile, and pictures that
// paint their whole area thousands of times, drawn at 3000 x 3000 as a picture stretched over a
// slide may be. The tests check that these end in an error or a sane result; this shows how long
// they take. Large pictures drawn into large copies (a 200-megapixel picture as a
// 100-megapixel copy, among others) each run in a process of their own, whose peak resident
// memory is reported as the counter peak_MB (the engine's goal: below 1 GB for any input).
//
//   slidelifter-bench-hostile [--benchmark_filter=overpainting|large]
//   slidelifter-bench-hostile --draw-large-picture NAME    (one large case, run by the above)
#include "LargePictures.h"
#include "fixtures/MetafileBuilder.h"
#include "fuzz/FuzzEntries.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
