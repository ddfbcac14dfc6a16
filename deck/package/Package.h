#pragma once

#include "ContentTypes.h"
#include "PackageLimits.h"
#include "Relationships.h"
#include "ZipArchive.h"
#include "deck/Result.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

namespace deck::package {

// An OPC package: the zip's entries as parts, their content types and relationships. Part names are
// matched without regard to letter case or percent-encoding.
class Package {
public:
    // Opens the zip and reads "[Content_Types].xml" (which may be missing; content types then come
    // from nothing).
    static Result<Package> open(const QString& path, const PackageLimits& limits = {});

    bool hasPart(const QString& partName) const;
    QString contentType(const QString& partName) const;

    // The bytes of a part. A missing part is Damaged.
    Result<QByteArray> readPart(const QString& partName);
    // The first headBytes bytes of a part. The part is unpacked and checked whole, within the
    // same limits and counted against them the same way, and fails where readPart fails.
    Result<QByteArray> readPartHead(const QString& partName, qsizetype headBytes);
    // The bytes of an XML part, within the limit for XML parts.
    Result<QByteArray> readXmlPart(const QString& partName);

    // The relationships of a part ("/" for the package); none when it has no relationships part.
    Result<Relationships> relationships(const QString& sourcePart);

    const PackageLimits& limits() const { return limits_; }

private:
    Package(std::unique_ptr<ZipArchive> zip, PackageLimits limits);
    Result<QByteArray> read(const QString& partName, std::int64_t maxBytes,
                            std::int64_t keptBytes = INT64_MAX);

    std::unique_ptr<ZipArchive> zip_;
    PackageLimits limits_;
    QHash<QString, std::size_t> entryByKey_; // part key -> index into zip_->entries()
    ContentTypes contentTypes_;
};

} // namespace deck::package
