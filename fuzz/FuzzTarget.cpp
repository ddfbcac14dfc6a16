// One libFuzzer target: FUZZ_ENTRY names the entry point of FuzzEntries.h it drives.

#include "FuzzEntries.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace {

// The readers' warnings (image plugins, XML) would drown the fuzzer's own output.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

// Each process writes its inputs to files of its own (fork mode starts many); they go with it.
void removeScratchFiles() {
    for (const char* suffix : {".pptx", "-parts.pptx", ".presentation"})
        QFile::remove(fuzzentries::scratchPath(QString::fromLatin1(suffix)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    std::atexit(removeScratchFiles);
    // Drawing text and some image plugins need the application object; it lives until exit.
    static int appArgc = 1;
    static char appName[] = "slidelifter-fuzz";
    static char* appArgv[] = {appName, nullptr};
    static QGuiApplication* application = new QGuiApplication(appArgc, appArgv);
    Q_UNUSED(application);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy, as a file read gives: its own memory, ending in a NUL.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const fuzzentries::Findings findings = fuzzentries::FUZZ_ENTRY(bytes);
    if (!findings.isEmpty()) {
        for (const QString& finding : findings)
            std::fprintf(stderr, "broken promise: %s\n", qPrintable(finding));
        std::abort();
    }
    return 0;
}
