#pragma once

#include "deck/Model.h"
#include "deck/Result.h"
#include "deck/package/Package.h"

#include <QHash>
#include <QString>
#include <memory>
#include <pugixml.hpp>

namespace deck::pptx {

// What an a:blip shows: the picture, or why there is none.
struct BlipPicture {
    std::shared_ptr<const PictureData> picture;
    QString problem;
    bool linked = false;
};

// The media parts of a package as pictures. Each part is read once and shared by every shape that
// shows it. With CheckOnly a part is unpacked and checked whole all the same, but only its first
// bytes are kept, to tell its format, and its picture holds no bytes.
class PictureStore {
public:
    explicit PictureStore(package::Package& package, PictureBytes keep = PictureBytes::Keep);

    // The picture an a:blip refers to through the relationships of the part that holds it. An SVG
    // in the blip's extensions (asvg:svgBlip) is the picture, with the raster of r:embed as its
    // fallback.
    BlipPicture fromBlip(pugi::xml_node blip, const package::Relationships& relationships);

private:
    struct Target {
        QString part;
        QString problem;
        bool linked = false;
    };
    static Target resolve(const QString& relationshipId,
                          const package::Relationships& relationships, bool linkAttribute);
    Result<std::shared_ptr<const PictureData>> part(const QString& partName);

    package::Package& package_;
    PictureBytes keep_;
    QHash<QString, std::shared_ptr<const PictureData>> parts_;        // part key
    QHash<QString, Error> failures_;                                  // part key
    QHash<QString, std::shared_ptr<const PictureData>> withFallback_; // "svg key|fallback key"
};

// The format a content type names ("image/png" -> Png), None for others.
PictureFormat formatOfContentType(const QString& contentType);

} // namespace deck::pptx
