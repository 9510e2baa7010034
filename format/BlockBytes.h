/*
 * Packs values into a growing byte array and reads them back from a view at a moving position. The
 * bytes carry no tags or lengths, so reads must follow the order and widths of the writes. The
 * reader does not own its bytes, which must outlive it. Its first failure sticks, so a caller can
 * read a run of fields and test ok() once at the end.
 */
#pragma once
// The little-endian fields of the project file's blocks, written once for every module:
// 8-bit and 16-bit integers, single- and double-precision reals, fixed texts of raw bytes. The
// reader never reads past its bytes; a short block reads zeros and reports !ok().
#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace kvr {

class BlockWriter {
  public:
    void u8(std::uint8_t v) { out_.append(static_cast<char>(v)); }
    void i16(std::int16_t v) { put(qToLittleEndian(v)); }
    // The bit pattern is stored, not a converted number: 1.0f is 0x3F800000 and goes out as 00 00
    // 80 3F.
    void f32(float v) { put(qToLittleEndian(std::bit_cast<std::uint32_t>(v))); }
    void f64(double v) { put(qToLittleEndian(std::bit_cast<std::uint64_t>(v))); }
    template <std::size_t N>
    void f32s(const std::array<float, N>& a) {
        for (float v : a) f32(v);
    }
    template <std::size_t N>
    void text(const std::array<char, N>& t) {
        out_.append(t.data(), static_cast<qsizetype>(N));
    }
    QByteArray take() { return std::move(out_); }

  private:
    template <class T>
    void put(T v) {
        out_.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    QByteArray out_;
};

class BlockReader {
  public:
    explicit BlockReader(QByteArrayView in) : in_(in) {}
    std::uint8_t u8() {
        const char* p = take(1);
        return p ? static_cast<std::uint8_t>(*p) : 0;
    }
    std::int16_t i16() {
        const char* p = take(2);
        return p ? qFromLittleEndian<std::int16_t>(p) : 0;
    }
    float f32() {
        const char* p = take(4);
        return p ? std::bit_cast<float>(qFromLittleEndian<std::uint32_t>(p)) : 0.0f;
    }
    double f64() {
        const char* p = take(8);
        return p ? std::bit_cast<double>(qFromLittleEndian<std::uint64_t>(p)) : 0.0;
    }
    template <std::size_t N>
    void f32s(std::array<float, N>& a) {
        for (float& v : a) v = f32();
    }
    template <std::size_t N>
    void text(std::array<char, N>& t) {
        // On failure the array keeps its old contents, unlike the numeric reads, which give 0.
        if (const char* p = take(static_cast<qsizetype>(N))) std::memcpy(t.data(), p, N);
    }
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }
    qsizetype position() const { return pos_; }

  private:
    const char* take(qsizetype n) {
        // With 10 bytes and pos_ at 8, f32() fails and pos_ stays 8; a later u8() fails too,
        // although a byte is left for it.
        if (!ok_ || in_.size() - pos_ < n) {
            ok_ = false;
            return nullptr;
        }
        const char* p = in_.data() + pos_;
        pos_ += n;
        return p;
    }
    QByteArrayView in_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

}  // namespace kvr
