#pragma once

#include "CommandLine.h"
#include "deck/Model.h"
#include "deck/Result.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace cli {

// The presentations of an extraction that slidelifter-cli makes itself, without the toolkit's
// drawing side, read ahead so that they are read once. Stored files (--original) are written
// as they are; BMP and JPEG copies are made so when every picture of the run is plain (see
// isPlainPicture). Any other run goes to the extraction program.
class ToolkitFreeRun {
public:
    // Presentations larger than this in all are not read ahead: a run that large spends its
    // time on pictures, not on starting, and is handed on at once.
    static constexpr qint64 maxReadAhead = 32LL * 1024 * 1024;

    // Nothing when the run needs the toolkit: a PNG copy, a picture that is not plain, or
    // presentations too large to read ahead.
    static std::optional<ToolkitFreeRun> prepare(const CommandLine& line,
                                                 const QStringList& presentations);

    // The presentation as it was read ahead (or read now, for a run that needs none read ahead).
    deck::Result<deck::Document> open(const QString& path) const;

private:
    QHash<QString, deck::Result<deck::Document>> read_;
};

} // namespace cli
