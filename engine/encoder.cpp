#include "engine/encoder.h"

#include <array>
#include <cstring>

namespace stowbin {

namespace {

// The codes of K bytes joined into one: the halves are joined first, so
// the work for different bytes does not wait on one running accumulator.
template <int K>
inline void groupCode(const std::uint64_t* code, const std::uint16_t* length,
                      const std::uint8_t* data, std::uint64_t& joined, unsigned& joinedLength) {
    if constexpr (K == 1) {
        joined = code[data[0]];
        joinedLength = length[data[0]];
    } else {
        constexpr int kHalf = K / 2;
        std::uint64_t first, second;
        unsigned firstLength, secondLength;
        groupCode<kHalf>(code, length, data, first, firstLength);
        groupCode<K - kHalf>(code, length, data + kHalf, second, secondLength);
        joined = (first << secondLength) | second;
        joinedLength = firstLength + secondLength;
    }
}

// The longest code that K codes at a time can take: K of them must fit the
// room the writer has after a flush.
template <int K>
constexpr int kLongestInGroupOf = static_cast<int>(BitWriter::kRoomAfterFlush) / K;
static_assert(kLongestInGroupOf<1> < kMaxDepth, "long codes need the word-by-word path");

// K codes between flushes, each at most kLongestInGroupOf<K> bits long. The writer is copied into a
// local: its stores through a byte pointer would otherwise force every field back to memory after
// each flush.
template <int K>
void encodeGroups(BitWriter& writer, const PackedCodes& codes, const std::uint8_t* data,
                  std::size_t size) {
    BitWriter bits = writer;
    const std::uint64_t* code = codes.code.data();
    const std::uint16_t* length = codes.length.data();
    std::size_t i = 0;
    for (; i + K <= size; i += K) {
        std::uint64_t joined;
        unsigned joinedLength;
        groupCode<K>(code, length, data + i, joined, joinedLength);
        bits.add(joined, joinedLength);
        bits.flush();
    }
    for (; i < size; ++i) {
        bits.add(code[data[i]], length[data[i]]);
        bits.flush();
    }
    writer = bits;
}

// Two bytes per table entry, P pairs between flushes while they fit the room
// after a flush; otherwise each pair of the group on its own, which always
// fits. P is picked from the average code length so that the group rarely
// overflows.
static_assert(2 * PackedCodes::kLongestPairedCode <= BitWriter::kRoomAfterFlush);
static_assert(2 * PackedCodes::kLongestPairedCode <= UINT8_MAX, "pair lengths fit a byte");

inline unsigned pairAt(const std::uint8_t* data) {
    std::uint16_t pair;
    std::memcpy(&pair, data, sizeof pair);
    return pair;
}

// Written out for three and four pairs: as a loop over an array of pairs,
// or with the joining before the test, the compiler runs out of registers
// and the loop runs much slower.
template <int P>
void encodePairs(BitWriter& writer, const PackedCodes& codes, const std::uint8_t* data,
                 std::size_t size) {
    static_assert(P == 3 || P == 4);
    BitWriter bits = writer;
    const std::uint64_t* code = codes.pairCode.data();
    const std::uint8_t* length = codes.pairLength.data();
    std::size_t i = 0;
    for (; i + 2 * P <= size; i += 2 * P) {
        const unsigned a = pairAt(data + i), b = pairAt(data + i + 2), c = pairAt(data + i + 4);
        const unsigned d = P == 4 ? pairAt(data + i + 6) : 0;
        const unsigned la = length[a], lb = length[b], lc = length[c];
        const unsigned ld = P == 4 ? length[d] : 0;
        if (la + lb + lc + ld <= BitWriter::kRoomAfterFlush) [[likely]] {
            const std::uint64_t ab = (code[a] << lb) | code[b];
            if constexpr (P == 4) {
                const std::uint64_t cd = (code[c] << ld) | code[d];
                bits.add((ab << (lc + ld)) | cd, la + lb + lc + ld);
            } else {
                bits.add((ab << lc) | code[c], la + lb + lc);
            }
            bits.flush();
        } else {
            bits.add(code[a], la);
            bits.flush();
            bits.add(code[b], lb);
            bits.flush();
            bits.add(code[c], lc);
            bits.flush();
            if constexpr (P == 4) {
                bits.add(code[d], ld);
                bits.flush();
            }
        }
    }
    writer = bits;
    // The last bytes, fewer than a group, one at a time.
    encodeGroups<1>(writer, codes, data + i, size - i);
}

// Every code is a whole byte: the bits stay byte-aligned and each byte is
// looked up on its own, eight to a store.
void encodeWholeBytes(BitWriter& bits, const PackedCodes& codes, const std::uint8_t* data,
                      std::size_t size) {
    STOWBIN_ASSERT(bits.count == 0);
    std::array<std::uint8_t, 256> byte;
    for (int v = 0; v < 256; ++v) byte[v] = static_cast<std::uint8_t>(codes.code[v]);
    std::uint8_t* out = bits.out;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t in, coded = 0;
        std::memcpy(&in, data + i, sizeof in);
        for (int k = 0; k < 8; ++k) coded |= std::uint64_t{byte[(in >> (8 * k)) & 0xFF]} << (8 * k);
        std::memcpy(out + i, &coded, sizeof coded);
    }
    for (; i < size; ++i) out[i] = byte[data[i]];
    bits.out = out + size;
}

// Codes too long for the accumulator go out a 32-bit word at a time.
void encodeLong(BitWriter& bits, const PackedCodes& codes, const std::uint8_t* data,
                std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t value = data[i];
        const unsigned total = codes.length[value];
        if (total <= BitWriter::kRoomAfterFlush) {
            bits.add(codes.code[value], total);
            bits.flush();
            continue;
        }
        static_assert(PackedCodes::kWordBits <= BitWriter::kRoomAfterFlush);
        for (unsigned k = 0; k < total; k += PackedCodes::kWordBits) {
            const unsigned piece =
                total - k < PackedCodes::kWordBits ? total - k : PackedCodes::kWordBits;
            bits.add(codes.words[value][k / PackedCodes::kWordBits], piece);
            bits.flush();
        }
    }
}

}  // namespace

std::size_t EncodedBytesBound(const PackedCodes& codes, std::size_t size) {
    const std::size_t longest = codes.maxLength > 0 ? static_cast<std::size_t>(codes.maxLength) : 1;
    return size * longest / 8 + 16;
}

void EncodeBlock(BitWriter& bits, const PackedCodes& codes, const std::uint8_t* data,
                 std::size_t size) {
    const int longest = codes.maxLength;
    if (codes.wholeBytes && bits.count == 0)
        encodeWholeBytes(bits, codes, data, size);
    else if (codes.pairsPerFlush == 4)
        encodePairs<4>(bits, codes, data, size);
    else if (codes.pairsPerFlush == 3)
        encodePairs<3>(bits, codes, data, size);
    else if (longest <= kLongestInGroupOf<4>)
        encodeGroups<4>(bits, codes, data, size);
    else if (longest <= kLongestInGroupOf<3>)
        encodeGroups<3>(bits, codes, data, size);
    else if (longest <= kLongestInGroupOf<2>)
        encodeGroups<2>(bits, codes, data, size);
    else if (longest <= kLongestInGroupOf<1>)
        encodeGroups<1>(bits, codes, data, size);
    else
        encodeLong(bits, codes, data, size);
}

}  // namespace stowbin
