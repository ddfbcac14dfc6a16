/*
 * Presents a zip archive's entries as OPC parts. open() indexes each entry under its part key,
 * then parses "[Content_Types].xml" when that part exists. Every read resolves a part name through
 * the index to its zip entry and reads it within a byte limit: the entry limit for readPart and
 * readPartHead, the XML limit for readXmlPart. Relationships are read on demand from the part's
 * "_rels" companion and parsed each time they are asked for.
 */
#include "Package.h"

#include "PartName.h"

namespace deck::package {

Package::Package(std::unique_ptr<ZipArchive> zip, PackageLimits limits)
    : zip_(std::move(zip)), limits_(limits) {}

Result<Package> Package::open(const QString& path, const PackageLimits& limits) {
    auto zip = ZipArchive::open(path, limits);
    if (!zip.ok())
        return zip.error();
    Package package(std::move(*zip), limits);
    const auto& entries = package.zip_->entries();
    // The index into entries() is stored, and read() looks the entry up again through it; names
    // that normalize to empty, such as "a/..", are not indexed and so never found.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QString part = normalizePartName(entries[i].name);
        // Of two entries with the same name the first counts, as with any zip reader.
        if (!part.isEmpty() && !package.entryByKey_.contains(partKey(part)))
            package.entryByKey_.insert(partKey(part), i);
    }
    const QString typesPart = QStringLiteral("/[Content_Types].xml");
    // Without the types part the package still opens; contentTypes_ stays empty and contentType()
    // then gives an empty string for every part.
    if (package.hasPart(typesPart)) {
        auto bytes = package.readXmlPart(typesPart);
        if (!bytes.ok())
            return bytes.error();
        auto types = ContentTypes::parse(*bytes);
        if (!types.ok())
            return types.error();
        package.contentTypes_ = std::move(*types);
    }
    return package;
}

bool Package::hasPart(const QString& partName) const {
    return entryByKey_.contains(partKey(normalizePartName(partName)));
}

QString Package::contentType(const QString& partName) const {
    return contentTypes_.of(partName);
}

Result<QByteArray> Package::read(const QString& partName, std::int64_t maxBytes,
                                 std::int64_t keptBytes) {
    const auto found = entryByKey_.constFind(partKey(normalizePartName(partName)));
    if (found == entryByKey_.constEnd())
        return makeError(ErrorCause::Damaged,
                         QStringLiteral("the part %1 is missing").arg(partName));
    // keptBytes defaults to INT64_MAX for readPart and readXmlPart, while readPartHead passes its
    // head size; both go to the zip reader together with the limit.
    return zip_->read(zip_->entries()[*found], maxBytes, keptBytes);
}

Result<QByteArray> Package::readPart(const QString& partName) {
    return read(partName, limits_.maxEntryBytes);
}

Result<QByteArray> Package::readPartHead(const QString& partName, qsizetype headBytes) {
    return read(partName, limits_.maxEntryBytes, headBytes);
}

Result<QByteArray> Package::readXmlPart(const QString& partName) {
    return read(partName, limits_.maxXmlBytes);
}

Result<Relationships> Package::relationships(const QString& sourcePart) {
    const QString relsPart = relationshipsPartFor(sourcePart);
    if (!hasPart(relsPart))
        return Relationships();
    auto bytes = readXmlPart(relsPart);
    if (!bytes.ok())
        return bytes.error();
    // Relative targets resolve against the source's folder, so a source that normalizes to empty,
    // such as "/" or "", is passed on as the root "/".
    return Relationships::parse(*bytes,
                                normalizePartName(sourcePart).isEmpty()
                                    ? QStringLiteral("/")
                                    : normalizePartName(sourcePart),
                                relsPart);
}

} // namespace deck::package
