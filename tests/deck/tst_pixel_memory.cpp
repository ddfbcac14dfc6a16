// Memory for pictures: blocks on both sides of the size from which they are mapped on their
// own come zeroed, aligned and writable to their last byte, also when they reuse memory just
// given back; sizes no block can have are refused.

#include "deck/render/codec/PixelMemory.h"

#include <QtTest>
#include <cstdint>
#include <cstring>
#include <limits>

using namespace deck;

namespace {

bool allZero(const unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

} // namespace

class PixelMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void blocksAreZeroedAlignedAndWritableToTheirEnd_data() {
        QTest::addColumn<qulonglong>("bytes");
        constexpr std::size_t mib = std::size_t(1) << 20;
        QTest::newRow("empty") << qulonglong(0);
        QTest::newRow("one byte") << qulonglong(1);
        QTest::newRow("a page less one") << qulonglong(4095);
        QTest::newRow("just under the mapped size") << qulonglong(pixelmemory::mappedFrom - 1);
        QTest::newRow("the mapped size") << qulonglong(pixelmemory::mappedFrom);
        QTest::newRow("a huge page less its record") << qulonglong(2 * mib - 16);
        QTest::newRow("a huge page") << qulonglong(2 * mib);
        QTest::newRow("a huge page and a byte") << qulonglong(2 * mib + 1);
        QTest::newRow("a photograph's rows") << qulonglong(4000 * 3000 * 4 + 3);
    }
    void blocksAreZeroedAlignedAndWritableToTheirEnd() {
        QFETCH(qulonglong, bytes);
        const std::size_t size = std::size_t(bytes);
        // Twice: the second block may be made of the memory the first gave back, dirty.
        for (int round = 0; round < 2; ++round) {
            auto* block = static_cast<unsigned char*>(pixelmemory::allocate(size));
            QVERIFY(block);
            QCOMPARE(reinterpret_cast<std::uintptr_t>(block) % 16, std::uintptr_t(0));
            QVERIFY(allZero(block, size));
            std::memset(block, 0xA5, size);
            if (size > 0) {
                QCOMPARE(block[0], (unsigned char)0xA5);
                QCOMPARE(block[size - 1], (unsigned char)0xA5);
            }
            pixelmemory::release(block);
        }
    }

    void blocksLiveSideBySide() {
        // Blocks of either kind, given back in another order than they were had, keep their
        // contents apart.
        const std::size_t sizes[] = {100, pixelmemory::mappedFrom, 3 << 20, 5000};
        unsigned char* blocks[4] = {};
        for (int i = 0; i < 4; ++i) {
            blocks[i] = static_cast<unsigned char*>(pixelmemory::allocate(sizes[i]));
            QVERIFY(blocks[i]);
            std::memset(blocks[i], i + 1, sizes[i]);
        }
        for (int i : {2, 0, 3, 1}) {
            for (std::size_t at : {std::size_t(0), sizes[i] / 2, sizes[i] - 1})
                QCOMPARE(int(blocks[i][at]), i + 1);
            pixelmemory::release(blocks[i]);
        }
    }

    void sizesNoBlockCanHaveAreRefused() {
        QCOMPARE(pixelmemory::allocate(std::numeric_limits<std::size_t>::max()), nullptr);
        QCOMPARE(pixelmemory::allocate(std::numeric_limits<std::size_t>::max() - 16), nullptr);
        pixelmemory::release(nullptr);
    }
};

QTEST_APPLESS_MAIN(PixelMemoryTest)
#include "tst_pixel_memory.moc"
