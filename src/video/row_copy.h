// Straight copies of whole picture rows, sixteen bytes (thirty-two where the target has AVX) at a
// time. A plain memcpy of a constant row length is expanded by GCC into `rep movsq`, which is slow
// to start and slower still where source and destination are not equally aligned, and a call to
// the C library's memmove for every row costs more than the row itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__AVX__)
inline constexpr std::size_t ROW_COPY_BYTES = 32;
#else
inline constexpr std::size_t ROW_COPY_BYTES = 16;  // baseline x86-64: SSE2
#endif

using RowCopyBlock = std::uint8_t __attribute__((vector_size(ROW_COPY_BYTES)));

// One block from `source` to `destination`.
inline void copyBlock(std::uint8_t* destination, const std::uint8_t* source) {
    RowCopyBlock block;
    std::memcpy(&block, source, ROW_COPY_BYTES);
    std::memcpy(destination, &block, ROW_COPY_BYTES);
}

// Copies `Width` bytes (a whole number of blocks) from `source` to `destination`; the two do not
// overlap. Written out block by block rather than as a loop, which GCC would turn back into a
// call to memmove.
template <std::size_t Width>
inline void copyRow(std::uint8_t* destination, const std::uint8_t* source) {
    static_assert(Width % ROW_COPY_BYTES == 0, "a row is a whole number of blocks");
    [&]<std::size_t... Block>(std::index_sequence<Block...>) {
        (copyBlock(destination + Block * ROW_COPY_BYTES, source + Block * ROW_COPY_BYTES), ...);
    }
    (std::make_index_sequence<Width / ROW_COPY_BYTES>{});
}
