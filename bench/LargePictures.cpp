/*
 * Builds very large generated PNG and JPEG pictures and draws each one as a picture shape of a
 * smaller copy size. Each case pairs a name with a picture size, a copy size and a maker of the
 * encoded bytes. drawCase runs one named case in the current process, and measureInChild reruns
 * this program with --draw-large-picture and that name. The child's exit status, elapsed time and
 * peak resident memory are collected from wait4, so each case's memory is measured apart from the
 * others.
 */
#include "LargePictures.h"

#include "deck/render/ShapeRenderer.h"
#include "fixtures/Photographs.h"
#include "fixtures/RenderFixtures.h"

#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// Passed to posix_spawn so the child inherits this process's whole environment.
extern char** environ;

namespace largepictures {

namespace {

struct Case {
    QString name;
    QSize picture;
    QSize copy;
    std::function<QByteArray(QSize)> make;
};

// Light that changes slowly with some texture: quick to code, small once compressed.
void gentleRow(QSize size, int y, quint32* row) {
    for (int x = 0; x < size.width(); ++x) {
        const quint32 r = quint32((x * 255) / size.width());
        const quint32 g = quint32((y * 255) / size.height());
        const quint32 b = quint32(((x / 64 + y / 64) % 2) * 80 + 60);
        row[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

photographs::RowSource rowsOf(QSize size) {
    return [size](int y, quint32* row) { gentleRow(size, y, row); };
}

const QSize picture200(20000, 10000);
// 14140 x 7070 is about 99.97 million pixels, half of the 200 million in picture200.
const QSize copy100(14140, 7070);

std::vector<Case> cases() {
    return {
        {QStringLiteral("png-200mp-as-100mp"), picture200, copy100,
         [](QSize size) { return photographs::pngOfRows(size, rowsOf(size)); }},
        {QStringLiteral("jpeg-200mp-as-100mp"), picture200, copy100,
         [](QSize size) { return photographs::jpegOfRows(size, rowsOf(size), 85); }},
        {QStringLiteral("jpeg-200mp-as-2mp"), picture200, QSize(2000, 1000),
         [](QSize size) { return photographs::jpegOfRows(size, rowsOf(size), 85); }},
        {QStringLiteral("progressive-jpeg-200mp-as-100mp"), picture200, copy100,
         [](QSize size) { return photographs::jpegOfRows(size, rowsOf(size), 85, true); }},
        {QStringLiteral("interlaced-png-100mp-as-100mp"), QSize(10000, 10000), QSize(10000, 10000),
         [](QSize size) { return photographs::pngOfRows(size, rowsOf(size), true); }},
    };
}

} // namespace

QStringList caseNames() {
    QStringList names;
    for (const Case& one : cases())
        names << one.name;
    return names;
}

bool drawCase(const QString& name) {
    for (const Case& one : cases()) {
        if (one.name != name)
            continue;
        // The picture is made inside the child, so its encoding counts in the child's time and
        // peak memory.
        const auto picture = renderfixtures::pictureOf(one.make(one.picture));
        const deck::Shape shape = renderfixtures::pictureShape(
            QStringLiteral("Picture 1"), QRectF(QPointF(0, 0), QSizeF(one.copy)), picture);
        const auto copy = deck::renderShape(shape);
        if (!copy.ok()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(copy.error().detail));
            return false;
        }
        // A copy that renders at any size other than the case's copy size also counts as a
        // failure.
        return copy->size() == one.copy;
    }
    std::fprintf(stderr, "no case named %s\n", qPrintable(name));
    return false;
}

Peak measureInChild(const QString& program, const QString& name) {
    const QByteArray programBytes = program.toLocal8Bit();
    const QByteArray option("--draw-large-picture");
    const QByteArray nameBytes = name.toLocal8Bit();
    std::vector<char*> arguments{const_cast<char*>(programBytes.constData()),
                                 const_cast<char*>(option.constData()),
                                 const_cast<char*>(nameBytes.constData()), nullptr};
    Peak peak;
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    // If the spawn fails, the Peak is returned as constructed, with nothing measured.
    if (posix_spawn(&child, programBytes.constData(), nullptr, nullptr, arguments.data(),
                    environ) != 0)
        return peak;
    int status = 0;
    rusage usage{};
    // wait4 blocks until the child ends and fills its resource usage; on Linux ru_maxrss is in
    // kilobytes.
    if (wait4(child, &status, 0, &usage) != child)
        return peak;
    peak.seconds = timer.elapsed() / 1000.0;
    // A child that crashes, is killed or exits nonzero counts as not drawn.
    peak.drawn = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    peak.peakKilobytes = usage.ru_maxrss;
    return peak;
}

} // namespace largepictures
