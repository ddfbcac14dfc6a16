// The zip reader alone on the largest .pptx of the corpus: opening it (end records and central
// directory), and opening it and unpacking every entry, as a presentation's reading does.
#include "BenchPictures.h"
#include "deck/package/ZipArchive.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

// The folder is SLIDELIFTER_CORPUS from the environment when it is set, else the default built in;
// the file with the most bytes wins, ties keep the first found, and the result is empty when the
// corpus holds no .pptx.
QString largestPptx() {
    const QByteArray fromEnvironment = qgetenv("SLIDELIFTER_CORPUS");
    const QString folder = fromEnvironment.isEmpty() ? QStringLiteral(SLIDELIFTER_CORPUS)
                                                     : QString::fromLocal8Bit(fromEnvironment);
    QString largest;
    for (const QString& file : bench::corpusFiles(folder))
        if (file.endsWith(QLatin1String(".pptx")) &&
            (largest.isEmpty() || QFileInfo(file).size() > QFileInfo(largest).size()))
            largest = file;
    return largest;
}

void unpack(benchmark::State& state, bool everyEntry) {
    const QString path = largestPptx();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // The archive is opened again in every iteration, so each timed iteration includes reading
        // the end records and central directory.
        auto zip = deck::package::ZipArchive::open(path, {});
        if (!zip.ok()) {
            state.SkipWithError(qPrintable(zip.error().detail));
            return;
        }
        // With `everyEntry` false only the opening is timed, and `bytes` stays 0.
        if (!everyEntry)
            continue;
        for (const auto& entry : (*zip)->entries()) {
            // INT64_MAX as the limit sets no cap on an entry's unpacked size.
            auto data = (*zip)->read(entry, INT64_MAX);
            if (!data.ok()) {
                state.SkipWithError(qPrintable(data.error().detail));
                return;
            }
            bytes += data->size();
        }
    }
    // `bytes` sums the entries over every iteration, which is what the library expects when it
    // computes bytes per second.
    state.SetBytesProcessed(bytes);
    state.SetLabel(QFileInfo(path).fileName().toStdString());
}

void BM_OpenLargestPptx(benchmark::State& state) {
    unpack(state, false);
}
void BM_UnpackLargestPptx(benchmark::State& state) {
    unpack(state, true);
}

} // namespace

BENCHMARK(BM_OpenLargestPptx)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnpackLargestPptx)->Unit(benchmark::kMicrosecond);
