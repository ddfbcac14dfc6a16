/*
 * Gathers the entries of one or more OfficeArt property tables into two lists sorted by id: simple
 * 32-bit values and complex byte blocks. add may be called once per table; each call re-sorts and
 * drops later duplicates, so an id from an earlier table outlives the same id added later. Lookups
 * binary-search those sorted lists. value, complex and the typed accessors built on them return
 * nullopt for an absent id.
 */
#include "ShapeProperties.h"

#include "deck/cfb/LittleEndian.h"

#include <algorithm>

namespace deck::ppt {

namespace {

constexpr int entryBytes = 6;
// Caps a property string at 1024 UTF-16 units, however long its data is.
constexpr int maxNameChars = 1024;

// Sorts the entries by id and keeps the first of each id: earlier tables win over later ones,
// and within a table the first entry wins.
template <typename Entry> void keepFirstOfEachId(std::vector<Entry>& entries) {
    // The stable sort keeps insertion order among equal ids, so unique keeps the entry that was
    // added first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.id < b.id; });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const Entry& a, const Entry& b) { return a.id == b.id; }),
                  entries.end());
}

template <typename Entry> const Entry* findId(const std::vector<Entry>& entries, quint16 id) {
    const auto it =
        std::lower_bound(entries.begin(), entries.end(), id,
                         [](const Entry& entry, quint16 wanted) { return entry.id < wanted; });
    // lower_bound relies on the list being sorted by id, which every add leaves it.
    return it != entries.end() && it->id == id ? &*it : nullptr;
}

} // namespace

Status ShapeProperties::add(const RecordReader& records, const Record& table) {
    // The record's instance counts the fixed 6-byte entries; the data of complex entries
    // follows them in the order of the entries.
    const qint64 count = table.instance;
    // The instance has only 12 bits, so the count is at most 4095; the 64-bit product cannot
    // overflow.
    if (count * entryBytes > qint64(table.length))
        return makeError(ErrorCause::Damaged,
                         QStringLiteral("a shape property table counts %1 entries in %2 bytes")
                             .arg(count)
                             .arg(table.length));
    const QByteArray& bytes = records.bytes();
    cfb::LittleEndianReader reader(bytes, table.bodyOffset(), table.end());
    // Complex data starts right after the fixed entries. Example: with 3 entries it begins 18
    // bytes into the body.
    qsizetype complexPosition = table.bodyOffset() + count * entryBytes;
    bool complexDataIntact = true;
    for (qint64 i = 0; i < count; ++i) {
        const quint16 opid = reader.u16();
        const quint32 operand = reader.u32();
        // The low 14 bits are the property id, and the top bit marks complex data whose length is
        // the operand.
        const quint16 id = opid & 0x3FFF;
        const bool isComplex = opid & 0x8000;
        if (isComplex) {
            // Complex data that would run past the table leaves this and every later
            // complex property without data rather than with the wrong bytes.
            if (!complexDataIntact || qint64(operand) > qint64(table.end() - complexPosition)) {
                complexDataIntact = false;
                continue;
            }
            complex_.push_back({id, bytes.mid(complexPosition, qsizetype(operand))});
            complexPosition += qsizetype(operand);
            continue;
        }
        values_.push_back({id, operand});
    }
    keepFirstOfEachId(values_);
    keepFirstOfEachId(complex_);
    // Merging happens before this check, so the lists stay sorted and deduplicated even when the
    // table is reported truncated.
    if (!reader.ok())
        return makeError(ErrorCause::Damaged,
                         QStringLiteral("a shape property table is truncated"));
    return Nothing{};
}

std::optional<quint32> ShapeProperties::value(quint16 id) const {
    const Value* found = findId(values_, id);
    if (!found)
        return std::nullopt;
    return found->value;
}

std::optional<qint32> ShapeProperties::signedValue(quint16 id) const {
    const auto v = value(id);
    if (!v)
        return std::nullopt;
    // The bits are reinterpreted, so 0xFFFF8000 reads as -32768.
    return qint32(*v);
}

std::optional<double> ShapeProperties::fixed(quint16 id) const {
    const auto v = signedValue(id);
    if (!v)
        return std::nullopt;
    // The value is 16.16 fixed point: 0x00018000 gives 1.5.
    return double(*v) / 65536.0;
}

std::optional<QByteArray> ShapeProperties::complex(quint16 id) const {
    const Complex* found = findId(complex_, id);
    if (!found)
        return std::nullopt;
    return found->bytes;
}

std::optional<QString> ShapeProperties::text(quint16 id) const {
    const auto data = complex(id);
    if (!data)
        return std::nullopt;
    QString result;
    // The data is read as little-endian UTF-16 and stops at the first zero unit or the cap; an odd
    // trailing byte is ignored.
    const qsizetype units = std::min<qsizetype>(data->size() / 2, maxNameChars);
    for (qsizetype i = 0; i < units; ++i) {
        const quint16 unit = cfb::readU16At(*data, 2 * i);
        if (unit == 0)
            break;
        result.append(QChar(unit));
    }
    return result;
}

std::optional<bool> ShapeProperties::flag(quint16 id, int bit) const {
    const auto v = value(id);
    // Only bits 0 to 15 can carry a flag.
    if (!v || bit < 0 || bit > 15)
        return std::nullopt;
    // The bit sixteen places higher says whether the flag is set at all. For bit 2, 0x00040004
    // gives true, 0x00040000 gives false, and 0x00000004 gives nullopt.
    if (!(*v & (1u << (bit + 16))))
        return std::nullopt;
    return bool(*v & (1u << bit));
}

} // namespace deck::ppt
