// Extraction speed over the corpus: every picture of every .ppt and .pptx, written as BMP and
// as JPEG through the same code as slidelifter-cli, against decoding the same pictures' bytes
// and encoding them alone. The ratio of the two rates is what the engine and the pipeline
// cost on top of the codecs.
//
//   slidelifter-bench [--benchmark_...]            corpus from SLIDELIFTER_CORPUS
//   SLIDELIFTER_CORPUS=/path slidelifter-bench      another corpus
#include "BenchPictures.h"
#include "deck/Engine.h"
#include "extract/ExtractPictures.h"
#include "extract/PictureCanvas.h"
#include "platform/Clipboard.h"
#include "platform/FileSystem.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

QString corpusFolder() {
    const QByteArray fromEnvironment = qgetenv("SLIDELIFTER_CORPUS");
    return fromEnvironment.isEmpty() ? QStringLiteral(SLIDELIFTER_CORPUS)
                                     : QString::fromLocal8Bit(fromEnvironment);
}

QStringList corpusFiles() {
    return bench::corpusFiles(corpusFolder());
}

// Every file of the corpus through ExtractPictures, as the window runs it.
void extractCorpus(benchmark::State& state, bool jpg) {
    const QStringList files = corpusFiles();
    QTemporaryDir out;
    const QString folderText = out.path() + QLatin1Char('/');
    MemoryClipboard clipboard;
    deck::EngineAutomation automation(clipboard);
    PosixFileSystem fileSystem;
    PictureCanvas canvas(Qt::white);
    std::int64_t pictures = 0;
    std::int64_t failedFiles = 0;
    const ExtractionSetup setup{
        automation,
        clipboard,
        fileSystem,
        canvas,
        {[&] { return folderText; }, [&] { return jpg; }, [] { return 85; }},
        [&](const QString&) { ++pictures; }};
    for (auto _ : state) {
        for (const QString& file : files) {
            try {
                ExtractPictures(setup, file);
            } catch (const std::exception&) {
                ++failedFiles;
            }
        }
    }
    state.counters["pictures"] = double(pictures) / double(state.iterations());
    state.counters["failed_files"] = double(failedFiles) / double(state.iterations());
    state.counters["pictures_per_s"] =
        benchmark::Counter(double(pictures), benchmark::Counter::kIsRate);
}

// Decoding the same pictures and encoding them, nothing else.
void codecsAlone(benchmark::State& state, bool jpg) {
    const std::vector<QByteArray> pictures = bench::rasterPictureBytes(corpusFiles());
    std::int64_t coded = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::decodeAndEncode(pictures, jpg, 85));
        coded += std::int64_t(pictures.size());
    }
    state.counters["pictures"] = double(pictures.size());
    state.counters["pictures_per_s"] =
        benchmark::Counter(double(coded), benchmark::Counter::kIsRate);
}

void BM_ExtractBmp(benchmark::State& state) {
    extractCorpus(state, false);
}
void BM_ExtractJpg(benchmark::State& state) {
    extractCorpus(state, true);
}
void BM_CodecsBmp(benchmark::State& state) {
    codecsAlone(state, false);
}
void BM_CodecsJpg(benchmark::State& state) {
    codecsAlone(state, true);
}

BENCHMARK(BM_ExtractBmp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CodecsBmp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExtractJpg)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CodecsJpg)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The console report, followed by the time per picture of the extraction against the codecs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto rate = run.counters.find("pictures_per_s");
            if (rate != run.counters.end() && !run.error_occurred)
                rates_[run.benchmark_name()] = rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        printRatio("BMP", "BM_ExtractBmp", "BM_CodecsBmp");
        printRatio("JPEG", "BM_ExtractJpg", "BM_CodecsJpg");
    }

private:
    void printRatio(const char* format, const std::string& extraction, const std::string& codecs) {
        const auto extracted = findRate(extraction);
        const auto coded = findRate(codecs);
        if (extracted <= 0 || coded <= 0)
            return;
        std::printf("%s: extraction %.1f pictures/s, decode+encode alone %.1f pictures/s, "
                    "extraction takes %.2fx the codecs' time\n",
                    format, extracted, coded, coded / extracted);
    }
    double findRate(const std::string& prefix) const {
        for (const auto& [name, rate] : rates_)
            if (name.rfind(prefix, 0) == 0)
                return rate;
        return 0;
    }

    std::map<std::string, double> rates_;
};

} // namespace

int main(int argc, char** argv) {
    // As in slidelifter-cli: drawing may need fonts, which need a GUI application; no window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false\nqt.gui.imageio=false"));
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
