#pragma once

#include "CfbHeader.h"
#include "deck/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace deck::cfb {

enum class EntryType : quint8 { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

// One entry of the directory: a storage (folder) or a stream (file) of the compound file.
struct DirectoryEntry {
    QString name;
    EntryType type = EntryType::Unused;
    quint32 leftSibling = noEntry;
    quint32 rightSibling = noEntry;
    quint32 child = noEntry;
    quint32 startSector = endOfChain;
    quint64 size = 0;
};

// A compound file (the container of .ppt, .doc, .xls files) opened for reading its streams.
// Every allocation chain is checked as it is followed: a chain that loops, points outside the
// file or is longer or shorter than its stream needs makes the read fail as Damaged.
class CompoundFile {
public:
    static Result<CompoundFile> open(const QString& path);
    // For building files in memory (tests, embedded compound files).
    static Result<CompoundFile> fromBytes(const QByteArray& bytes);

    // Names of the streams and storages directly inside the root storage, in tree order.
    QStringList rootEntryNames() const;
    // Whether the root storage holds a stream of that name (compared without case).
    bool hasRootStream(const QString& name) const;
    bool hasRootEntry(const QString& name) const;
    // The bytes of a stream in the root storage.
    Result<QByteArray> readRootStream(const QString& name) const;

    const CfbHeader& header() const { return header_; }

private:
    static Result<CompoundFile> load(std::shared_ptr<QIODevice> device);
    Status readAllocationTable();
    Status readDirectory();
    Status collectRootChildren();
    Status readMiniStorage();

    Result<std::vector<quint32>> followChain(quint32 start, qint64 neededSectors,
                                             const QString& what) const;
    Result<std::vector<quint32>> followMiniChain(quint32 start, qint64 neededSectors,
                                                 const QString& what) const;
    Result<QByteArray> readSectors(const std::vector<quint32>& sectors, qint64 size,
                                   const QString& what) const;
    Result<QByteArray> readEntry(const DirectoryEntry& entry) const;
    const DirectoryEntry* findRootEntry(const QString& name) const;
    bool sectorInFile(quint32 sector) const;

    std::shared_ptr<QIODevice> device_;
    qint64 fileSize_ = 0;
    CfbHeader header_;
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    std::vector<DirectoryEntry> entries_;
    std::vector<quint32> rootChildren_;
    QByteArray miniStream_;
};

} // namespace deck::cfb
