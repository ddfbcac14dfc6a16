/*
 * Builds clipping areas from lists of rectangles and keeps the slot table that a metafile's object
 * records fill and empty. put fills a named slot, growing the table and marking every skipped slot
 * free. add takes the lowest free slot or else appends. remove empties a slot and returns it to
 * the free set, which both put and add then draw on.
 */
#include "GdiObjects.h"

#include <QRegion>
#include <algorithm>

namespace deck::metafile {

namespace {

constexpr int coordinateLimit = 1 << 26;

// Unites the rectangles two halves at a time, so that the work grows as n log n.
QRegion unite(const QList<QRect>& rects, qsizetype from, qsizetype to) {
    // Callers pass a non-empty range, so a single rectangle ends the recursion.
    if (to - from == 1)
        return QRegion(rects[from]);
    const qsizetype middle = from + (to - from) / 2;
    return unite(rects, from, middle).united(unite(rects, middle, to));
}

} // namespace

QPainterPath areaOfRectangles(const QList<QRect>& rects) {
    QList<QRect> clamped;
    clamped.reserve(rects.size());
    for (const QRect& rect : rects) {
        const int left = std::clamp(rect.left(), -coordinateLimit, coordinateLimit);
        const int top = std::clamp(rect.top(), -coordinateLimit, coordinateLimit);
        const int right = std::clamp(rect.right(), -coordinateLimit, coordinateLimit);
        const int bottom = std::clamp(rect.bottom(), -coordinateLimit, coordinateLimit);
        // A rectangle that ends up inverted on either axis is dropped, not normalised. For
        // example, QRect(0, 0, 0, 5) has right() == -1, which is less than left() == 0, so an
        // empty-width rectangle adds nothing.
        if (right >= left && bottom >= top)
            clamped.append(QRect(QPoint(left, top), QPoint(right, bottom)));
    }
    QPainterPath path;
    if (!clamped.isEmpty())
        path.addRegion(unite(clamped, 0, clamped.size()));
    return path;
}

bool GdiObjectTable::put(quint32 index, GdiObject object) {
    if (qint64(index) >= capacity_)
        return false;
    // Slots from the old end up to the index are added as free, and the target is then taken. For
    // example, putting at 3 into a two-slot table adds free slots 2 and 3 and then removes 3 from
    // the free set.
    while (index >= slots_.size()) {
        freeSlots_.insert(quint32(slots_.size()));
        slots_.emplace_back();
    }
    slots_[index] = std::move(object);
    freeSlots_.erase(index);
    return true;
}

bool GdiObjectTable::add(GdiObject object) {
    if (!freeSlots_.empty()) {
        // std::set is ordered, so begin() is the lowest free slot.
        const quint32 index = *freeSlots_.begin();
        freeSlots_.erase(freeSlots_.begin());
        slots_[index] = std::move(object);
        return true;
    }
    if (qsizetype(slots_.size()) >= capacity_)
        return false;
    slots_.push_back(std::move(object));
    return true;
}

const GdiObject* GdiObjectTable::get(quint32 index) const {
    if (index >= slots_.size() || !slots_[index])
        return nullptr;
    return &*slots_[index];
}

void GdiObjectTable::remove(quint32 index) {
    // Removing an empty or out-of-range slot does nothing, so the free set never lists an index
    // past slots_.
    if (index < slots_.size() && slots_[index]) {
        slots_[index].reset();
        freeSlots_.insert(index);
    }
}

} // namespace deck::metafile
