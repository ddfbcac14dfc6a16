/*
 * Opens a binary presentation from a path: compound file, then streams, then model, returning the
 * first failing step's error; options choose whether pictures keep their bytes.
 */
#include "PptDocument.h"
#include "deck/Open.h"
#include "deck/cfb/CompoundFile.h"

namespace deck {

Result<Document> readPpt(const QString& path, const OpenOptions& options) {
    auto file = cfb::CompoundFile::open(path);
    if (!file)
        return file.error();
    auto streams = ppt::presentationStreams(file.value());
    if (!streams)
        return streams.error();
    return ppt::readPptStreams(streams.value(), path, options.pictureBytes);
}

} // namespace deck
