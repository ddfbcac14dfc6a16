/*
 * Opens a binary presentation's streams and builds the document model from them.
 * presentationStreams classifies the compound file by its root entries and reads the streams that
 * are needed. readPptStreams then resolves the persist directory, through the chain of edits or a
 * scan, and refuses an encrypted presentation. It finds the DocumentContainer, loads the picture
 * store from the drawing group, and walks the slide list, resolving each SlidePersistAtom to a
 * Slide record and reading its drawing's shapes. Every record goes through one RecordReader over
 * the document stream, and the first failing step's error is returned.
 */
#include "PptDocument.h"

#include "BlipStore.h"
#include "DrawingReader.h"
#include "PersistDirectory.h"
#include "Records.h"
#include "deck/Limits.h"
#include "deck/cfb/LittleEndian.h"

namespace deck::ppt {

namespace {

const QString documentStreamName = QStringLiteral("PowerPoint Document");
const QString currentUserStreamName = QStringLiteral("Current User");
const QString picturesStreamName = QStringLiteral("Pictures");

// Shorthand for an error whose cause is Damaged, used for every structural problem in this file.
Error damaged(const QString& what) {
    return makeError(ErrorCause::Damaged, what);
}

// The record a persist id stands for, which must be of the expected type.
Result<Record> persistentRecord(const RecordReader& records, const PersistDirectory& directory,
                                quint32 persistId, quint16 type, const QString& what) {
    // A persist id that the directory lacks counts as damage, not as an absent object.
    const auto offset = directory.offsetOf(persistId);
    if (!offset)
        return damaged(QStringLiteral("%1 (persist id %2) is missing from the persist directory")
                           .arg(what)
                           .arg(persistId));
    auto record = records.recordAt(qsizetype(*offset));
    if (!record)
        return record.error();
    // The type check catches a directory offset that lands on a valid record of another kind, such
    // as a slide id pointing at the document.
    if (record->type != type)
        return damaged(QStringLiteral("%1 is not where the persist directory says").arg(what));
    return record;
}

Result<std::vector<Shape>> readSlideShapes(const RecordReader& records, const Record& slide,
                                           BlipStore& blips) {
    // The depths 1, 2 and 3 follow the nesting below the slide, so the nesting bound counts real
    // levels. A slide without a drawing, or a drawing without a dgContainer, yields no shapes
    // rather than an error.
    auto parts = records.children(slide, 1);
    if (!parts)
        return parts.error();
    const auto drawing = RecordReader::find(parts.value(), rt::drawing);
    if (!drawing)
        return std::vector<Shape>();
    auto drawingParts = records.children(*drawing, 2);
    if (!drawingParts)
        return drawingParts.error();
    const auto dg = RecordReader::find(drawingParts.value(), rt::dgContainer);
    if (!dg)
        return std::vector<Shape>();
    return readDrawingShapes(records, *dg, blips, 3);
}

// The persist directory as the Current User stream and the chain of saved edits give it; rebuilt
// by scanning the document stream when the Current User stream is missing or damaged or the
// chain is broken. An encrypted document, one of PowerPoint 95 and a passed bound stay refused.
Result<PersistDirectory> persistDirectoryOf(const PptStreams& streams) {
    // broken holds why the chain could not be used. It starts as the missing-stream message and is
    // joined with the scan's error if recovery also fails.
    Error broken = damaged(QStringLiteral("the file has no Current User stream"));
    if (!streams.currentUser.isEmpty()) {
        auto user = readCurrentUser(streams.currentUser);
        if (user) {
            auto directory = readPersistDirectory(streams.document, user->offsetToCurrentEdit);
            // Only Damaged errors fall through to recovery. Encrypted, UnsupportedFormat,
            // LimitExceeded and the like are returned as they are.
            if (directory || directory.error().cause != ErrorCause::Damaged)
                return directory;
            broken = directory.error();
        } else if (user.error().cause != ErrorCause::Damaged) {
            return user.error();
        } else {
            broken = user.error();
        }
    }
    auto recovered = recoverPersistDirectory(streams.document);
    // The combined detail reads as "<why the chain failed>, and <why the scan failed>". A recovery
    // error of any other cause is passed on unchanged.
    if (!recovered && recovered.error().cause == ErrorCause::Damaged)
        return damaged(broken.detail + QStringLiteral(", and ") + recovered.error().detail);
    return recovered;
}

} // namespace

Result<PptStreams> presentationStreams(const cfb::CompoundFile& file) {
    // This is checked before anything else, because a password-encrypted file has no PowerPoint
    // Document stream and would otherwise be reported as not a presentation.
    if (file.hasRootStream(QStringLiteral("EncryptedPackage")))
        return makeError(
            ErrorCause::Encrypted,
            QStringLiteral("the file is an Office document encrypted with a password"));
    // An entry of that name that is not a stream is reported as damage, not as a missing
    // presentation.
    if (file.hasRootEntry(documentStreamName) && !file.hasRootStream(documentStreamName))
        return makeError(ErrorCause::Damaged,
                         QStringLiteral("the PowerPoint Document entry is not a stream"));
    if (!file.hasRootStream(documentStreamName)) {
        // The older-format marker is tested before the Word and Excel streams, and a file matching
        // none of them falls through to the generic refusal.
        if (file.hasRootEntry(QStringLiteral("PP40")))
            return makeError(ErrorCause::UnsupportedFormat,
                             QStringLiteral("a presentation of PowerPoint 95 or older"));
        if (file.hasRootStream(QStringLiteral("WordDocument")))
            return makeError(ErrorCause::NotAPresentation,
                             QStringLiteral("the file is a Word document"));
        if (file.hasRootStream(QStringLiteral("Workbook")) ||
            file.hasRootStream(QStringLiteral("Book")))
            return makeError(ErrorCause::NotAPresentation,
                             QStringLiteral("the file is an Excel workbook"));
        return makeError(ErrorCause::NotAPresentation,
                         QStringLiteral("the compound file holds no PowerPoint document"));
    }
    // This is tested only once the document stream is known to exist, so the message can speak of
    // the presentation.
    if (file.hasRootStream(QStringLiteral("EncryptedSummary")))
        return makeError(ErrorCause::Encrypted,
                         QStringLiteral("the presentation is encrypted with a password"));

    PptStreams streams;
    // Without a Current User stream the document is found by scanning its stream.
    if (file.hasRootStream(currentUserStreamName)) {
        auto currentUser = file.readRootStream(currentUserStreamName);
        if (!currentUser)
            return currentUser.error();
        streams.currentUser = currentUser.value();
    }
    // The document stream is required, while the Current User and Pictures streams stay empty when
    // absent.
    auto document = file.readRootStream(documentStreamName);
    if (!document)
        return document.error();
    streams.document = document.value();
    if (file.hasRootStream(picturesStreamName)) {
        auto pictures = file.readRootStream(picturesStreamName);
        if (!pictures)
            return pictures.error();
        streams.pictures = pictures.value();
    }
    return streams;
}

Result<Document> readPptStreams(const PptStreams& streams, const QString& path, PictureBytes keep) {
    auto directory = persistDirectoryOf(streams);
    if (!directory)
        return directory.error();
    const RecordReader records(streams.document);

    // A crypt session counts only when its persist id is non-zero and the directory has an offset
    // for it.
    const auto cryptSession = directory->cryptSessionPersistId;
    if (cryptSession && *cryptSession != 0 && directory->offsetOf(*cryptSession))
        return makeError(ErrorCause::Encrypted,
                         QStringLiteral("the presentation is encrypted with a password"));

    auto documentRecord = persistentRecord(records, directory.value(), directory->documentPersistId,
                                           rt::document, QStringLiteral("the document container"));
    if (!documentRecord)
        return documentRecord.error();
    // The document container is the top level, so its children are read at depth 0.
    auto documentParts = records.children(documentRecord.value(), 0);
    if (!documentParts)
        return documentParts.error();

    BlipStore blips;
    // Without a drawing group or its dggContainer, the slides are read with an empty BlipStore.
    if (const auto group = RecordReader::find(documentParts.value(), rt::drawingGroup)) {
        auto groupParts = records.children(*group, 1);
        if (!groupParts)
            return groupParts.error();
        if (const auto dgg = RecordReader::find(groupParts.value(), rt::dggContainer)) {
            auto store = BlipStore::read(streams.document, *dgg, streams.pictures, 2, keep);
            if (!store)
                return store.error();
            blips = std::move(store.value());
        }
    }

    Document document;
    document.path = path;
    // Only the slide list of instance 0 is used. A document without one is returned with no
    // slides, not as an error.
    const auto slideList = RecordReader::find(documentParts.value(), rt::slideListWithText, 0);
    if (!slideList)
        return document;
    auto listParts = records.children(*slideList, 1);
    if (!listParts)
        return listParts.error();
    for (const Record& entry : listParts.value()) {
        if (entry.type != rt::slidePersistAtom)
            continue;
        // The bound is tested before a slide is added, so at most maxSlides slides are read.
        if (int(document.slides.size()) >= limits::maxSlides)
            return makeError(
                ErrorCause::LimitExceeded,
                QStringLiteral("the presentation has more than %1 slides").arg(limits::maxSlides));
        // The reader is bounded by the atom's body, so an atom shorter than 4 bytes makes ok()
        // false instead of reading past it.
        cfb::LittleEndianReader reader(streams.document, entry.bodyOffset(), entry.end());
        const quint32 persistId = reader.u32();
        if (!reader.ok())
            return damaged(QStringLiteral("a SlidePersistAtom is truncated"));
        // Slides are numbered from 1 by how many have been read so far, which gives the name used
        // in errors about this slide.
        const QString what = QStringLiteral("slide %1").arg(document.slides.size() + 1);
        auto slideRecord = persistentRecord(records, directory.value(), persistId, rt::slide, what);
        if (!slideRecord)
            return slideRecord.error();
        auto shapes = readSlideShapes(records, slideRecord.value(), blips);
        // The cause is kept and the detail gets a prefix, for example "slide 3: ...".
        if (!shapes)
            return makeError(shapes.error().cause,
                             what + QStringLiteral(": ") + shapes.error().detail);
        Slide slide;
        slide.shapes = std::move(shapes.value());
        document.slides.push_back(std::move(slide));
    }
    return document;
}

} // namespace deck::ppt
