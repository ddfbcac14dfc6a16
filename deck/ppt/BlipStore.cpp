/*
 * Builds one entry per child of the drawing group's picture store, saying where that picture lies,
 * and decodes each picture the first time it is asked for. read walks the store's children. A
 * picture record in the document stream is used where it is. A file entry points to a picture
 * embedded after its name, or to an offset in the Pictures stream, or records why there is no
 * picture. picture decodes each entry at most once, charging the shared unpacked budget, and keeps
 * the result or the problem for later calls.
 */
#include "BlipStore.h"

#include "BlipDecoder.h"
#include "deck/Limits.h"
#include "deck/cfb/LittleEndian.h"

namespace deck::ppt {

namespace {
// 1 + 1 + 16 + 2 + 4 + 4 + 4 + 1 + 1 + 2 bytes, the fields read below; the name follows them.
constexpr int fbseFixedBytes = 36;
constexpr quint8 blipTypeError = 0;
} // namespace

Result<BlipStore> BlipStore::read(const QByteArray& documentStream, const Record& dggContainer,
                                  const QByteArray& picturesStream, int depth, PictureBytes keep) {
    BlipStore store;
    store.keep_ = keep;
    store.document_ = documentStream;
    store.pictures_ = picturesStream;
    // One budget for all pictures of the document, lowered by each picture that is decoded.
    store.unpackedBudget_ = limits::maxUnpackedBytes;

    // Reads from the store's own arrays, so the offsets kept in entries refer to bytes the store
    // holds.
    const RecordReader records(store.document_);
    auto groupChildren = records.children(dggContainer, depth);
    if (!groupChildren)
        return groupChildren.error();
    const auto bstore = RecordReader::find(groupChildren.value(), rt::bstoreContainer);
    // A store with no picture container is not an error.
    if (!bstore)
        return store; // a presentation without pictures
    auto entries = records.children(*bstore, depth + 1);
    if (!entries)
        return entries.error();

    for (const Record& record : entries.value()) {
        Entry entry;
        if (record.type >= rt::blipFirst && record.type <= rt::blipLast) {
            entry.source = Source::Document;
            entry.blipOffset = record.offset;
        } else if (record.type == rt::fbse) {
            cfb::LittleEndianReader reader(store.document_, record.bodyOffset(), record.end());
            const quint8 blipType = reader.u8();
            reader.skip(1);  // type on the Macintosh
            reader.skip(16); // identifier
            reader.skip(2);  // tag
            const quint32 size = reader.u32();
            reader.skip(4); // reference count
            const quint32 delayOffset = reader.u32();
            reader.skip(1); // unused
            const quint8 nameBytes = reader.u8();
            reader.skip(2); // unused
            // An embedded picture, if any, starts after the fixed fields and the name.
            const qsizetype embeddedOffset = record.bodyOffset() + fbseFixedBytes + nameBytes;
            if (!reader.ok()) {
                entry.problem = QStringLiteral("its picture entry is truncated");
            } else if (blipType == blipTypeError) {
                entry.problem = QStringLiteral("the picture was not saved in the file");
            } else if (record.end() - embeddedOffset >= recordHeaderBytes) {
                entry.source = Source::Document;
                entry.blipOffset = embeddedOffset;
            } else if (size == 0) {
                entry.problem = QStringLiteral("the picture was not saved in the file");
            } else if (store.pictures_.isEmpty()) {
                entry.problem = QStringLiteral("the file has no Pictures stream");
            } else if (qint64(delayOffset) >= store.pictures_.size()) {
                entry.problem = QStringLiteral("its picture lies past the end of the Pictures "
                                               "stream");
            } else {
                entry.source = Source::Pictures;
                entry.blipOffset = qsizetype(delayOffset);
            }
        } else {
            entry.problem = QStringLiteral("its picture entry has an unknown kind");
        }
        // Every child adds an entry, failed ones too, so entry positions match picture numbers
        // counted from 1.
        store.entries_.push_back(entry);
    }
    return store;
}

std::shared_ptr<const PictureData> BlipStore::picture(quint32 index, QString& problem) {
    // Picture numbers count from 1; 0 refers to no picture.
    if (index == 0 || index > entries_.size()) {
        problem = QStringLiteral("it refers to picture %1, but the file holds %2")
                      .arg(index)
                      .arg(entries_.size());
        return nullptr;
    }
    Entry& entry = entries_[index - 1];
    // decoded is set before trying, so a failing picture is not decoded again and its problem is
    // kept.
    if (!entry.decoded) {
        entry.decoded = true;
        if (entry.source != Source::None) {
            const RecordReader records(entry.source == Source::Document ? document_ : pictures_);
            auto blip = records.recordAt(entry.blipOffset);
            if (!blip) {
                entry.problem = blip.error().detail;
            } else if (blip->type < rt::blipFirst || blip->type > rt::blipLast) {
                entry.problem = QStringLiteral("no picture record where its entry points");
            } else {
                // unpackedBudget_ is shared by every picture decoded from this store.
                auto decoded = decodeBlip(records, blip.value(), unpackedBudget_, keep_);
                if (decoded)
                    entry.data = std::make_shared<const PictureData>(std::move(decoded.value()));
                else
                    entry.problem = decoded.error().detail;
            }
        }
    }
    // problem is written only when there is no picture.
    if (!entry.data)
        problem = entry.problem;
    return entry.data;
}

} // namespace deck::ppt
