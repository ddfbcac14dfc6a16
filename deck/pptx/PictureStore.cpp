/*
 * Turns a:blip references into shared picture data, cached by package part. fromBlip resolves
 * r:embed or r:link through the relationships with resolve and loads parts with part(). part()
 * caches successes and errors per part key, so each part is read once. With PictureBytes::Keep the
 * whole part is kept; otherwise only a prefix is read, to sniff the format. An asvg:svgBlip in the
 * extension list takes the raster's place, with the raster as its fallback, and each SVG and
 * raster pair is cached once.
 */
#include "PictureStore.h"

#include "deck/package/PartName.h"

namespace deck::pptx {

namespace {

// The first a:ext carrying an asvg:svgBlip wins; null when none does.
pugi::xml_node svgBlipOf(pugi::xml_node blip) {
    for (pugi::xml_node extension : blip.child("a:extLst").children("a:ext")) {
        if (pugi::xml_node svg = extension.child("asvg:svgBlip"))
            return svg;
    }
    return {};
}

QString describe(const Error& error) {
    return causeText(error.cause) + QStringLiteral(": ") + error.detail;
}

} // namespace

// Case and surrounding whitespace are ignored, so " Image/PNG " gives Png.
PictureFormat formatOfContentType(const QString& contentType) {
    const QString type = contentType.trimmed().toLower();
    if (type == QLatin1String("image/png"))
        return PictureFormat::Png;
    if (type == QLatin1String("image/jpeg") || type == QLatin1String("image/jpg") ||
        type == QLatin1String("image/pjpeg"))
        return PictureFormat::Jpeg;
    if (type == QLatin1String("image/gif"))
        return PictureFormat::Gif;
    if (type == QLatin1String("image/bmp") || type == QLatin1String("image/x-bmp") ||
        type == QLatin1String("image/x-ms-bmp"))
        return PictureFormat::Bmp;
    if (type == QLatin1String("image/tiff") || type == QLatin1String("image/x-tiff"))
        return PictureFormat::Tiff;
    if (type == QLatin1String("image/x-emf") || type == QLatin1String("image/emf"))
        return PictureFormat::Emf;
    if (type == QLatin1String("image/x-wmf") || type == QLatin1String("image/wmf"))
        return PictureFormat::Wmf;
    if (type == QLatin1String("image/pict") || type == QLatin1String("image/x-pict"))
        return PictureFormat::Pict;
    if (type == QLatin1String("image/svg+xml"))
        return PictureFormat::Svg;
    return PictureFormat::None;
}

PictureStore::PictureStore(package::Package& package, PictureBytes keep)
    : package_(package), keep_(keep) {}

// The checks run in order: missing relationship, external or r:link, then a target outside the
// package. With `linkAttribute` set, even an internal relationship counts as linked.
PictureStore::Target PictureStore::resolve(const QString& relationshipId,
                                           const package::Relationships& relationships,
                                           bool linkAttribute) {
    Target target;
    const package::Relationship* relationship = relationships.byId(relationshipId);
    if (!relationship) {
        target.problem =
            QStringLiteral("the picture's relationship %1 is missing").arg(relationshipId);
        return target;
    }
    if (relationship->external || linkAttribute) {
        target.linked = true;
        target.problem = QStringLiteral("the picture is linked to %1 and not embedded")
                             .arg(relationship->target);
        return target;
    }
    if (relationship->targetPart.isEmpty()) {
        target.problem = QStringLiteral("the picture's target %1 is not a part of the file")
                             .arg(relationship->target);
        return target;
    }
    target.part = relationship->targetPart;
    return target;
}

// Errors are cached as well as pictures, so a missing or unreadable part gives the same error each
// time without being read again.
Result<std::shared_ptr<const PictureData>> PictureStore::part(const QString& partName) {
    const QString key = package::partKey(partName);
    if (const auto found = parts_.constFind(key); found != parts_.constEnd())
        return *found;
    if (const auto failed = failures_.constFind(key); failed != failures_.constEnd())
        return *failed;
    if (!package_.hasPart(partName)) {
        const Error error = makeError(
            ErrorCause::Damaged, QStringLiteral("the picture part %1 is missing").arg(partName));
        failures_.insert(key, error);
        return error;
    }
    // Without Keep only the first sniffedPrefixBytes are read.
    auto bytes = keep_ == PictureBytes::Keep ? package_.readPart(partName)
                                             : package_.readPartHead(partName, sniffedPrefixBytes);
    if (!bytes.ok()) {
        failures_.insert(key, bytes.error());
        return bytes.error();
    }
    auto data = std::make_shared<PictureData>();
    // The bytes decide the format first; the declared content type is consulted only when sniffing
    // finds none.
    data->format = sniffPictureFormat(*bytes);
    if (data->format == PictureFormat::None)
        data->format = formatOfContentType(package_.contentType(partName));
    // Without Keep the picture holds its format but no bytes.
    if (keep_ == PictureBytes::Keep)
        data->bytes = std::move(*bytes);
    std::shared_ptr<const PictureData> shared = data;
    parts_.insert(key, shared);
    return shared;
}

BlipPicture PictureStore::fromBlip(pugi::xml_node blip,
                                   const package::Relationships& relationships) {
    BlipPicture result;
    const QString embed = QString::fromUtf8(blip.attribute("r:embed").value()).trimmed();
    const QString link = QString::fromUtf8(blip.attribute("r:link").value()).trimmed();

    QString rasterPart;
    // r:embed takes precedence when both r:embed and r:link are present.
    if (!embed.isEmpty()) {
        const Target target = resolve(embed, relationships, false);
        result.linked = target.linked;
        result.problem = target.problem;
        if (!target.part.isEmpty()) {
            auto picture = part(target.part);
            if (picture.ok()) {
                result.picture = *picture;
                rasterPart = target.part;
            } else {
                // A failed read replaces resolve's problem text with the part's error.
                result.problem = describe(picture.error());
            }
        }
    } else if (!link.isEmpty()) {
        // An r:link is always reported as linked, with resolve's message as the problem.
        const Target target = resolve(link, relationships, true);
        result.linked = true;
        result.problem = target.problem;
    } else {
        result.problem = QStringLiteral("the picture refers to no picture data");
    }

    // An SVG beside the raster: the SVG is what a current program shows.
    const pugi::xml_node svgBlip = svgBlipOf(blip);
    // A null svgBlip has no attribute, so without an SVG the raster result is returned as read
    // above.
    const QString svgEmbed = QString::fromUtf8(svgBlip.attribute("r:embed").value()).trimmed();
    if (svgEmbed.isEmpty())
        return result;
    const Target svgTarget = resolve(svgEmbed, relationships, false);
    // An SVG that fails to resolve or load is dropped silently, leaving the raster result and its
    // problem.
    if (svgTarget.part.isEmpty())
        return result;
    auto svg = part(svgTarget.part);
    if (!svg.ok())
        return result;
    // rasterPart is empty when the raster failed, so such an SVG gets its own entry with a null
    // fallback.
    const QString key =
        package::partKey(svgTarget.part) + QLatin1Char('|') + package::partKey(rasterPart);
    auto combined = withFallback_.value(key);
    if (!combined) {
        // The SVG's cached data is copied so that its entry in parts_ keeps no fallback; the
        // format is forced to Svg when neither the bytes nor the content type named one.
        auto data = std::make_shared<PictureData>(**svg);
        if (data->format == PictureFormat::None)
            data->format = PictureFormat::Svg;
        data->fallback = result.picture;
        combined = data;
        withFallback_.insert(key, combined);
    }
    // A working SVG clears the raster's problem and linked flag.
    result.picture = combined;
    result.problem.clear();
    result.linked = false;
    return result;
}

} // namespace deck::pptx
