#pragma once

#include "deck/Model.h"
#include "deck/Result.h"
#include "deck/cfb/CompoundFile.h"

namespace deck::ppt {

// The streams of a binary presentation that the reader needs.
struct PptStreams {
    QByteArray currentUser; // "Current User", empty when the file has none
    QByteArray document;    // "PowerPoint Document"
    QByteArray pictures;    // "Pictures", empty when the file has none
};

// Tells what a compound file holds and refuses what is no readable presentation: an encrypted
// file, PowerPoint 95 and older, a Word or Excel file. Otherwise reads the needed streams.
Result<PptStreams> presentationStreams(const cfb::CompoundFile& file);

// Builds the object model from the streams; path goes into the document. keep says whether the
// pictures keep their bytes.
Result<Document> readPptStreams(const PptStreams& streams, const QString& path,
                                PictureBytes keep = PictureBytes::Keep);

} // namespace deck::ppt
