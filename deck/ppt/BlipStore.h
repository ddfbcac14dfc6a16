#pragma once

#include "Records.h"
#include "deck/Model.h"

#include <memory>
#include <vector>

namespace deck::ppt {

// The pictures of a presentation: the entries of the drawing group's BStore, each found in
// the document stream (embedded after its OfficeArtFBSE) or in the "Pictures" stream.
// Pictures are unpacked when first asked for; every shape showing an entry shares its data.
class BlipStore {
public:
    BlipStore() = default;

    // Reads the BStore out of an OfficeArtDggContainer of the document stream.
    // With CheckOnly, every picture is checked as it is unpacked but keeps no bytes.
    static Result<BlipStore> read(const QByteArray& documentStream, const Record& dggContainer,
                                  const QByteArray& picturesStream, int depth,
                                  PictureBytes keep = PictureBytes::Keep);

    int size() const { return int(entries_.size()); }

    // The picture of a 1-based BStore index; without one, problem says why.
    std::shared_ptr<const PictureData> picture(quint32 index, QString& problem);

private:
    enum class Source { Document, Pictures, None };
    struct Entry {
        Source source = Source::None;
        qsizetype blipOffset = 0;
        QString problem;
        bool decoded = false;
        std::shared_ptr<const PictureData> data;
    };

    QByteArray document_;
    QByteArray pictures_;
    std::vector<Entry> entries_;
    qint64 unpackedBudget_ = 0;
    PictureBytes keep_ = PictureBytes::Keep;
};

} // namespace deck::ppt
