/*
 * Reads a compound file from disk or from memory. load checks the header, then reads the
 * allocation table, the directory, the root storage's child list and the mini stream with its
 * table, in that order, because each step uses what the earlier ones stored. Streams are then
 * found by name among the root's children and read through readEntry, which uses the mini stream
 * for sizes below the header's cutoff and regular sectors otherwise. Each chain walk is bounded by
 * the stream's needed sector count, the table size and the file size; broken structure is reported
 * as Damaged and oversized input as LimitExceeded.
 */
#include "CompoundFile.h"

#include "LittleEndian.h"
#include "deck/Limits.h"

#include <QBuffer>
#include <QFile>
#include <algorithm>

namespace deck::cfb {

namespace {

// Each directory entry takes 128 bytes, so a 512-byte directory sector holds 4 entries.
constexpr int directoryEntryBytes = 128;

Error damaged(const QString& what) {
    return makeError(ErrorCause::Damaged, QStringLiteral("compound file: ") + what);
}

// Rounds up: 100 bytes in 64-byte sectors need 2 sectors, and 0 bytes need 0.
qint64 sectorsFor(qint64 bytes, qint64 sectorSize) {
    return (bytes + sectorSize - 1) / sectorSize;
}

} // namespace

// A missing file gives FileNotFound, while one that exists but will not open gives FileUnreadable
// with the device's own message.
Result<CompoundFile> CompoundFile::open(const QString& path) {
    auto file = std::make_shared<QFile>(path);
    if (!file->exists())
        return makeError(ErrorCause::FileNotFound, path);
    if (!file->open(QIODevice::ReadOnly))
        return makeError(ErrorCause::FileUnreadable, file->errorString());
    return load(file);
}

// Runs bytes held in memory through the same load path as a file on disk.
Result<CompoundFile> CompoundFile::fromBytes(const QByteArray& bytes) {
    auto buffer = std::make_shared<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return load(buffer);
}

Result<CompoundFile> CompoundFile::load(std::shared_ptr<QIODevice> device) {
    CompoundFile file;
    file.device_ = std::move(device);
    file.fileSize_ = file.device_->size();
    // The size limit is checked before anything is read.
    if (file.fileSize_ > limits::maxFileBytes)
        return makeError(
            ErrorCause::LimitExceeded,
            QStringLiteral("the file is larger than %1 bytes").arg(limits::maxFileBytes));
    const QByteArray head = file.device_->read(headerBytes);
    auto header = parseCfbHeader(head);
    if (!header)
        return header.error();
    file.header_ = header.value();
    // With 4096-byte sectors the header slot is a full 4096 bytes, so a file that holds the
    // 512-byte header but less than one sector is refused.
    if (file.fileSize_ < file.header_.sectorSize())
        return damaged(QStringLiteral("the file ends inside its header sector"));

    // The order matters: the directory and mini stream chains are followed through fat_, and the
    // child list and mini stream both start from the root entry. The first step that fails ends
    // loading with its error.
    for (auto step : {&CompoundFile::readAllocationTable, &CompoundFile::readDirectory,
                      &CompoundFile::collectRootChildren, &CompoundFile::readMiniStorage}) {
        const Status status = (file.*step)();
        if (!status)
            return status.error();
    }
    return file;
}

// Regular sector n starts at byte (n+1) times the sector size, because the header takes the first
// sector-sized slot. It counts as in the file when that start lies before the end; with 512-byte
// sectors, sector 0 starts at 512 and needs a file longer than 512 bytes. Special values above
// maxRegularSector are refused. A last sector cut short passes this test, and the short read that
// follows reports it.
bool CompoundFile::sectorInFile(quint32 sector) const {
    if (sector > maxRegularSector)
        return false;
    return ((qint64(sector) + 1) << header_.sectorShift) < fileSize_;
}

Status CompoundFile::readAllocationTable() {
    const qint64 sectorSize = header_.sectorSize();
    const qint64 sectorsInFile = fileSize_ / sectorSize;
    // Each allocation table sector needs a whole sector of the file, so a larger count is found to
    // be damage before anything is read.
    if (header_.fatSectorCount > sectorsInFile)
        return damaged(QStringLiteral("the header counts %1 allocation table sectors in a file of "
                                      "%2 sectors")
                           .arg(header_.fatSectorCount)
                           .arg(sectorsInFile));

    // Where the allocation table sectors are: the first 109 are listed in the header, the rest
    // in a chain of DIFAT sectors whose last entry points to the next one.
    std::vector<quint32> fatSectors;
    const qint64 fatSectorCount = header_.fatSectorCount;
    // With 200 table sectors, 109 come from the header and the remaining 91 from the first DIFAT
    // sector.
    for (int i = 0; i < headerDifatEntries && qint64(fatSectors.size()) < fatSectorCount; ++i)
        fatSectors.push_back(header_.difat[i]);
    // The last four bytes of each DIFAT sector point to the next one, which leaves 127 entries in
    // a 512-byte sector or 1023 in a 4096-byte one.
    const qint64 entriesPerDifatSector = sectorSize / 4 - 1;
    quint32 next = header_.firstDifatSector;
    std::vector<quint32> visitedDifat;
    while (qint64(fatSectors.size()) < fatSectorCount) {
        if (!sectorInFile(next))
            return damaged(QStringLiteral("the DIFAT chain ends or leaves the file before listing "
                                          "all %1 allocation table sectors")
                               .arg(fatSectorCount));
        // A revisited sector means a loop. The length check below also bounds this linear search
        // by the header's DIFAT count.
        if (std::find(visitedDifat.begin(), visitedDifat.end(), next) != visitedDifat.end())
            return damaged(QStringLiteral("the DIFAT chain loops"));
        if (qint64(visitedDifat.size()) >= qint64(header_.difatSectorCount))
            return damaged(QStringLiteral("the DIFAT chain is longer than the header says"));
        visitedDifat.push_back(next);
        if (!device_->seek((qint64(next) + 1) * sectorSize))
            return damaged(QStringLiteral("cannot seek to a DIFAT sector"));
        const QByteArray sector = device_->read(sectorSize);
        if (sector.size() != sectorSize)
            return damaged(QStringLiteral("the file is cut short inside a DIFAT sector"));
        LittleEndianReader reader(sector);
        for (qint64 i = 0; i < entriesPerDifatSector && qint64(fatSectors.size()) < fatSectorCount;
             ++i)
            fatSectors.push_back(reader.u32());
        next = readU32At(sector, sectorSize - 4);
    }

    const qint64 entriesPerSector = sectorSize / 4;
    // Each table sector holds sectorSize/4 entries, for example 128 with 512-byte sectors. Entry n
    // of fat_ gives the sector after n in its chain.
    fat_.reserve(std::size_t(fatSectorCount * entriesPerSector));
    for (quint32 sectorNumber : fatSectors) {
        if (!sectorInFile(sectorNumber))
            return damaged(QStringLiteral("allocation table sector %1 lies outside the file")
                               .arg(sectorNumber));
        if (!device_->seek((qint64(sectorNumber) + 1) * sectorSize))
            return damaged(QStringLiteral("cannot seek to an allocation table sector"));
        const QByteArray sector = device_->read(sectorSize);
        if (sector.size() != sectorSize)
            return damaged(QStringLiteral("the file is cut short inside the allocation table"));
        LittleEndianReader reader(sector);
        for (qint64 i = 0; i < entriesPerSector; ++i)
            fat_.push_back(reader.u32());
    }
    return Nothing{};
}

// Follows a regular-sector chain from start through fat_ until endOfChain. neededSectors is the
// count the stream's size requires. A negative value means the size is unknown, and the chain is
// then capped by the table size and limits::maxChainLength. Zero returns an empty chain without
// looking at start.
Result<std::vector<quint32>> CompoundFile::followChain(quint32 start, qint64 neededSectors,
                                                       const QString& what) const {
    std::vector<quint32> chain;
    if (neededSectors == 0)
        return chain;
    const qint64 bound = neededSectors > 0
                             ? neededSectors
                             : std::min<qint64>(qint64(fat_.size()), limits::maxChainLength);
    // A known need above the limit is LimitExceeded, reported before any sector is visited.
    if (neededSectors > limits::maxChainLength)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("compound file: the chain of %1 is too long").arg(what));
    std::vector<bool> visited(fat_.size(), false);
    quint32 sector = start;
    while (sector != endOfChain) {
        // The table bound is checked first because both visited and fat_ are indexed by sector.
        if (sector >= fat_.size())
            return damaged(QStringLiteral("the chain of %1 points outside the allocation table "
                                          "(0x%2)")
                               .arg(what)
                               .arg(sector, 0, 16));
        if (!sectorInFile(sector))
            return damaged(QStringLiteral("the chain of %1 leaves the file").arg(what));
        if (visited[sector])
            return damaged(QStringLiteral("the chain of %1 loops").arg(what));
        visited[sector] = true;
        chain.push_back(sector);
        // For example, with neededSectors 3, a chain that goes on fails as soon as a fourth sector
        // is added.
        if (qint64(chain.size()) > bound)
            return damaged(QStringLiteral("the chain of %1 is longer than its stream").arg(what));
        sector = fat_[sector];
    }
    if (neededSectors > 0 && qint64(chain.size()) < neededSectors)
        return damaged(QStringLiteral("the chain of %1 ends before its stream does").arg(what));
    // This is reached only for an unknown size whose start is already endOfChain; a known positive
    // need with an empty chain fails just above.
    if (chain.empty())
        return damaged(QStringLiteral("%1 has no sectors").arg(what));
    return chain;
}

// Walks mini sectors through miniFat_ in the same way, bounded only by the needed count. Each mini
// sector must also lie within miniStream_, below its size in 64-byte units. This depends on
// readMiniStorage having filled both.
Result<std::vector<quint32>> CompoundFile::followMiniChain(quint32 start, qint64 neededSectors,
                                                           const QString& what) const {
    std::vector<quint32> chain;
    if (neededSectors == 0)
        return chain;
    std::vector<bool> visited(miniFat_.size(), false);
    const qint64 miniSectorsInStream = sectorsFor(miniStream_.size(), header_.miniSectorSize());
    quint32 sector = start;
    while (sector != endOfChain) {
        if (sector >= miniFat_.size())
            return damaged(QStringLiteral("the mini chain of %1 points outside the mini "
                                          "allocation table")
                               .arg(what));
        if (qint64(sector) >= miniSectorsInStream)
            return damaged(QStringLiteral("the mini chain of %1 leaves the mini stream").arg(what));
        if (visited[sector])
            return damaged(QStringLiteral("the mini chain of %1 loops").arg(what));
        visited[sector] = true;
        chain.push_back(sector);
        if (qint64(chain.size()) > neededSectors)
            return damaged(
                QStringLiteral("the mini chain of %1 is longer than its stream").arg(what));
        sector = miniFat_[sector];
    }
    if (qint64(chain.size()) < neededSectors)
        return damaged(
            QStringLiteral("the mini chain of %1 ends before its stream does").arg(what));
    return chain;
}

// Fills exactly size bytes from the listed sectors in list order, reading the last sector only as
// far as size needs. For example, sectors 5, 6, 7 and 10 with 512-byte sectors and size 1800 take
// two seeks: 1536 bytes from sector 5 onward, then 264 bytes from sector 10.
Result<QByteArray> CompoundFile::readSectors(const std::vector<quint32>& sectors, qint64 size,
                                             const QString& what) const {
    const qint64 sectorSize = header_.sectorSize();
    QByteArray bytes;
    bytes.resize(size);
    qint64 filled = 0;
    std::size_t i = 0;
    while (i < sectors.size() && filled < size) {
        // A run of consecutive sectors is read in one go.
        std::size_t runEnd = i + 1;
        while (runEnd < sectors.size() && sectors[runEnd] == sectors[runEnd - 1] + 1)
            ++runEnd;
        const qint64 runBytes = std::min<qint64>(qint64(runEnd - i) * sectorSize, size - filled);
        if (!device_->seek((qint64(sectors[i]) + 1) * sectorSize))
            return damaged(QStringLiteral("cannot seek inside %1").arg(what));
        const qint64 got = device_->read(bytes.data() + filled, runBytes);
        if (got != runBytes)
            return damaged(QStringLiteral("the file is cut short inside %1").arg(what));
        filled += runBytes;
        i = runEnd;
    }
    // The sectors ran out before size was reached.
    if (filled != size)
        return damaged(QStringLiteral("%1 is shorter than its size").arg(what));
    return bytes;
}

Status CompoundFile::readDirectory() {
    // The directory's length is unknown, so its chain is followed with -1 and every sector it
    // covers is read. The entry count is checked against limits::maxEntries before that read.
    auto chain = followChain(header_.firstDirectorySector, -1, QStringLiteral("the directory"));
    if (!chain)
        return chain.error();
    const qint64 bytes = qint64(chain->size()) * header_.sectorSize();
    if (bytes / directoryEntryBytes > limits::maxEntries)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("compound file: the directory has more than %1 entries")
                             .arg(limits::maxEntries));
    auto directory = readSectors(chain.value(), bytes, QStringLiteral("the directory"));
    if (!directory)
        return directory.error();

    const QByteArray& data = directory.value();
    const int count = int(data.size() / directoryEntryBytes);
    entries_.reserve(count);
    for (int i = 0; i < count; ++i) {
        const qsizetype base = qsizetype(i) * directoryEntryBytes;
        // Each entry's fixed fields fill its second 64 bytes, from the name length at offset 64 to
        // the end at 128, and the reads below take that window exactly.
        LittleEndianReader reader(data, base + 64, base + directoryEntryBytes);
        DirectoryEntry entry;
        // The name length counts bytes including the terminating zero and is capped at the 64-byte
        // name area. The name is read as UTF-16 units from the first half and stops at the first
        // zero unit.
        const int nameBytes = std::min<int>(reader.u16(), 64);
        // The type byte is stored as read. Values outside the enum stay in the tree but are never
        // listed as root children.
        entry.type = EntryType(reader.u8());
        reader.skip(1); // colour of the red-black tree node
        entry.leftSibling = reader.u32();
        entry.rightSibling = reader.u32();
        entry.child = reader.u32();
        reader.skip(16 + 4 + 8 + 8); // class id, state bits, creation and modification times
        entry.startSector = reader.u32();
        entry.size = reader.u64();
        if (header_.majorVersion == 3)
            entry.size &= 0xFFFFFFFFu; // version 3 writers may leave garbage in the high half
        const int nameChars = nameBytes / 2;
        QString name;
        for (int c = 0; c < nameChars; ++c) {
            const quint16 unit = readU16At(data, base + 2 * c);
            if (unit == 0)
                break;
            name.append(QChar(unit));
        }
        entry.name = name;
        entries_.push_back(entry);
    }
    // Entry 0 must be the root, because the later steps start from entries_.front().
    if (entries_.empty() || entries_.front().type != EntryType::Root)
        return damaged(QStringLiteral("the directory does not start with the root entry"));
    return Nothing{};
}

Status CompoundFile::collectRootChildren() {
    // The children of a storage form a binary tree through their sibling links; walk it in
    // order, refusing links to missing entries and entries reached twice (a cycle).
    std::vector<bool> visited(entries_.size(), false);
    // Marking the root as visited makes any sibling link back to entry 0 count as a cycle.
    visited[0] = true;
    std::vector<quint32> stack;
    quint32 current = entries_.front().child;
    // Every id is checked here before entries_ is indexed with it.
    auto enter = [&](quint32 id) -> Status {
        if (id >= entries_.size())
            return damaged(QStringLiteral("a directory link points to entry %1 of %2")
                               .arg(id)
                               .arg(entries_.size()));
        if (visited[id])
            return damaged(QStringLiteral("the directory entries form a cycle"));
        visited[id] = true;
        return Nothing{};
    };
    if (current != noEntry) {
        if (auto status = enter(current); !status)
            return status;
    }
    while (current != noEntry || !stack.empty()) {
        while (current != noEntry) {
            stack.push_back(current);
            current = entries_[current].leftSibling;
            if (current != noEntry) {
                if (auto status = enter(current); !status)
                    return status;
            }
        }
        const quint32 id = stack.back();
        stack.pop_back();
        // Only the root's direct children are listed; the walk follows sibling links and never
        // descends into a child storage.
        if (entries_[id].type == EntryType::Stream || entries_[id].type == EntryType::Storage)
            rootChildren_.push_back(id);
        current = entries_[id].rightSibling;
        if (current != noEntry) {
            if (auto status = enter(current); !status)
                return status;
        }
    }
    return Nothing{};
}

// The root entry's start sector and size locate the mini stream, which is held in regular sectors
// and read whole into memory. The mini allocation table's first sector and sector count come from
// the header.
Status CompoundFile::readMiniStorage() {
    const DirectoryEntry& root = entries_.front();
    if (root.size > quint64(limits::maxEntryBytes))
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("compound file: the mini stream is too large"));
    if (qint64(root.size) > fileSize_)
        return damaged(QStringLiteral("the mini stream is larger than the file"));
    const qint64 sectorSize = header_.sectorSize();
    auto miniChain = followChain(root.startSector, sectorsFor(qint64(root.size), sectorSize),
                                 QStringLiteral("the mini stream"));
    if (!miniChain)
        return miniChain.error();
    auto mini =
        readSectors(miniChain.value(), qint64(root.size), QStringLiteral("the mini stream"));
    if (!mini)
        return mini.error();
    miniStream_ = mini.value();

    // The count is checked against the file's sector count before its chain is walked.
    if (header_.miniFatSectorCount > quint32(fileSize_ / sectorSize))
        return damaged(QStringLiteral("the mini allocation table is larger than the file"));
    auto tableChain = followChain(header_.firstMiniFatSector, header_.miniFatSectorCount,
                                  QStringLiteral("the mini allocation table"));
    if (!tableChain)
        return tableChain.error();
    auto table = readSectors(tableChain.value(), qint64(tableChain->size()) * sectorSize,
                             QStringLiteral("the mini allocation table"));
    if (!table)
        return table.error();
    LittleEndianReader reader(table.value());
    // Each 4-byte entry links one mini sector, so one 512-byte table sector gives 128 entries.
    miniFat_.resize(std::size_t(table->size() / 4));
    for (quint32& entry : miniFat_)
        entry = reader.u32();
    return Nothing{};
}

// Sizes below the cutoff (4096, enforced by the header parser) are gathered from the in-memory
// mini stream, and larger ones from regular sectors. The file-size check runs first and is
// reported as Damaged, ahead of the LimitExceeded check.
Result<QByteArray> CompoundFile::readEntry(const DirectoryEntry& entry) const {
    const QString what = QStringLiteral("stream \"%1\"").arg(entry.name);
    if (entry.size > quint64(fileSize_))
        return damaged(QStringLiteral("%1 is larger than the file").arg(what));
    if (entry.size > quint64(limits::maxEntryBytes))
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("compound file: %1 is larger than %2 bytes")
                             .arg(what)
                             .arg(limits::maxEntryBytes));
    const qint64 size = qint64(entry.size);
    if (size < qint64(header_.miniStreamCutoff)) {
        const qint64 miniSize = header_.miniSectorSize();
        // For example, a 100-byte stream takes two mini sectors: 64 bytes from the first and 36
        // from the second.
        auto chain = followMiniChain(entry.startSector, sectorsFor(size, miniSize), what);
        if (!chain)
            return chain.error();
        QByteArray bytes;
        bytes.reserve(size);
        for (quint32 sector : chain.value()) {
            const qint64 take = std::min<qint64>(miniSize, size - bytes.size());
            // Mini sector n sits at n times 64 within the mini stream, with no header slot before
            // it.
            const qint64 offset = qint64(sector) * miniSize;
            // The last mini sector of the mini stream may be partial, so a sector that passed
            // followMiniChain can still run past its end.
            if (offset + take > miniStream_.size())
                return damaged(QStringLiteral("%1 runs past the end of the mini stream").arg(what));
            bytes.append(miniStream_.constData() + offset, take);
        }
        return bytes;
    }
    auto chain = followChain(entry.startSector, sectorsFor(size, header_.sectorSize()), what);
    if (!chain)
        return chain.error();
    return readSectors(chain.value(), size, what);
}

// Returns the first match in tree order when names differ only in case; the pointer points into
// entries_.
const DirectoryEntry* CompoundFile::findRootEntry(const QString& name) const {
    for (quint32 id : rootChildren_) {
        if (entries_[id].name.compare(name, Qt::CaseInsensitive) == 0)
            return &entries_[id];
    }
    return nullptr;
}

QStringList CompoundFile::rootEntryNames() const {
    QStringList names;
    for (quint32 id : rootChildren_)
        names.append(entries_[id].name);
    return names;
}

bool CompoundFile::hasRootEntry(const QString& name) const {
    return findRootEntry(name) != nullptr;
}

bool CompoundFile::hasRootStream(const QString& name) const {
    const DirectoryEntry* entry = findRootEntry(name);
    return entry && entry->type == EntryType::Stream;
}

Result<QByteArray> CompoundFile::readRootStream(const QString& name) const {
    const DirectoryEntry* entry = findRootEntry(name);
    // A missing name and a storage with that name both give Damaged.
    if (!entry || entry->type != EntryType::Stream)
        return damaged(QStringLiteral("there is no stream \"%1\"").arg(name));
    return readEntry(*entry);
}

} // namespace deck::cfb
