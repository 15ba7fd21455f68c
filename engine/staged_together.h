// Small files read ahead are staged a run of them at a time: one write for
// as many of them as follow one another whole, made as the pass comes to the
// first. Writing each on its own costs more than its bytes do (on ext4,
// 6 µs for a write of 4 KiB, against 1.5 µs for each 4 KiB of a write of 32
// files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "engine/open_ahead.h"
#include "engine/staging.h"
#include "platform/raw_file.h"

namespace stowbin {

class StagedTogether {
public:
    explicit StagedTogether(Staging& staging);

    // How much of a file's bytes were staged with those before it, and the
    // write's failure where it stopped within them.
    struct Written {
        std::size_t bytes = 0;
        std::exception_ptr failure;
    };

    // For the bytes read ahead of the file that comes next to the staging's
    // end, whole: what of them was written already. When none was, they are
    // written now together with those of the files in `following` that
    // come whole after it, as far as the staging takes such writes. The
    // file is staged as any other is for what is not written; nothing is
    // counted as staged here.
    Written take(const OpenAhead::Read& read, std::span<const OpenAhead::Listed> following);

private:
    struct Member {
        const std::uint8_t* data;
        std::int64_t position;  // in the staged stream
        Written written;
    };
    void writeTogether(const OpenAhead::Read& read, std::span<const OpenAhead::Listed> following);

    Staging& m_staging;
    std::vector<Member> m_members;  // those of the last write, in stream order
    std::size_t m_taken = 0;        // members taken so far
    std::vector<platform::WritePiece> m_pieces;
};

}  // namespace stowbin
