#include "GdiObjects.h"

namespace deck::metafile {

bool GdiObjectTable::put(quint32 index, GdiObject object) {
    if (qint64(index) >= capacity_)
        return false;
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
    if (index < slots_.size() && slots_[index]) {
        slots_[index].reset();
        freeSlots_.insert(index);
    }
}

} // namespace deck::metafile
