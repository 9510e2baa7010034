#pragma once
// The blocks a project file may hold after its three: each a tag of four bytes, its length as
// a 32-bit little-endian number, then that many bytes. Readers of the three blocks stop before
// them; a reader that knows a tag takes its block and steps over the others by their length.
#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>
#include <array>
#include <cstdint>
#include <vector>

namespace kvr {

using BlockTag = std::array<char, 4>;
inline constexpr int TaggedBlockHead = 8;

struct TaggedBlock {
    QByteArrayView tag;
    QByteArrayView payload;
};

// The tag, the length and the payload.
inline QByteArray frameTaggedBlock(const BlockTag& tag, QByteArrayView payload) {
    QByteArray out(tag.data(), qsizetype(tag.size()));
    const std::uint32_t n = qToLittleEndian(std::uint32_t(payload.size()));
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out.append(payload);
    return out;
}

// The blocks of `tail` in order; *cut is set when the last one ends before its length says (or
// its head is incomplete), and that one is left out.
inline std::vector<TaggedBlock> splitTaggedBlocks(QByteArrayView tail, bool* cut = nullptr) {
    std::vector<TaggedBlock> blocks;
    if (cut) *cut = false;
    qsizetype at = 0;
    while (at < tail.size()) {
        if (tail.size() - at < TaggedBlockHead) {
            if (cut) *cut = true;
            break;
        }
        const std::uint32_t n = qFromLittleEndian<std::uint32_t>(tail.data() + at + 4);
        if (std::uint64_t(tail.size() - at - TaggedBlockHead) < n) {
            if (cut) *cut = true;
            break;
        }
        blocks.push_back({tail.sliced(at, 4), tail.sliced(at + TaggedBlockHead, qsizetype(n))});
        at += TaggedBlockHead + qsizetype(n);
    }
    return blocks;
}

}  // namespace kvr
