// Writes SIZE bytes of text-like data to standard output: words from a
// generated vocabulary with Zipf frequencies, sentences with punctuation,
// lines wrapped near 72 columns and blank lines between paragraphs.
// The output depends only on SIZE and SEED.
//
//   gen_text SIZE [SEED]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The whole state is one 64-bit word that moves on by a fixed odd constant, so equal seeds replay
// the same draws and every seed works, zero included.
struct Rng {
    std::uint64_t s;
    std::uint64_t next() {  // splitmix64
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Scales the high 32 bits of a draw to 0..n-1 without a division: a high half of 0x80000000
    // with n = 10 gives 5. Both factors are below 2^32, so the product fits in 64 bits.
    unsigned below(unsigned n) { return static_cast<unsigned>((next() >> 32) * n >> 32); }
};

// Builds a table of `bits`-bit slots, each holding an item index, so that a
// random slot picks item i with probability close to weights[i].
std::vector<std::uint16_t> sampling_table(const std::vector<double>& weights, int bits) {
    // The weights must not be empty, as the last index fills any slots left over, and there may be
    // at most 65536 of them, as an index is stored in 16 bits.
    const std::size_t slots = std::size_t{1} << bits;
    double total = 0;
    for (double w : weights) total += w;
    std::vector<std::uint16_t> table;
    table.reserve(slots);
    double acc = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        acc += weights[i];
        // Each item ends where its cumulative share of the slots ends, but gets at least one slot
        // while there is room. The letter weights add up to 1003, so with 4096 slots the first
        // one, 127, ends at slot 518.
        const auto end =
            std::max<std::size_t>(table.size() + 1, static_cast<std::size_t>(acc / total * slots));
        while (table.size() < std::min(end, slots)) table.push_back(static_cast<std::uint16_t>(i));
    }
    while (table.size() < slots) table.push_back(static_cast<std::uint16_t>(weights.size() - 1));
    return table;
}

class Output {
public:
    explicit Output(std::uint64_t limit) : left_(limit) { buf_.reserve(kBlock + 256); }
    // Hands over the last, partly filled block, which put() leaves in the buffer.
    ~Output() { flush(); }
    bool full() const { return left_ == 0; }
    void put(char c) {
        // Whatever exceeds the limit is dropped, even in mid-word, so callers need not count to
        // get exactly SIZE bytes.
        if (left_ == 0) return;
        buf_.push_back(c);
        --left_;
        if (buf_.size() >= kBlock) flush();
    }
    void put(const std::string& s) {
        for (char c : s) put(c);
    }
    void flush() {
        if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), stdout) != buf_.size()) {
            std::perror("gen_text: write");
            std::exit(1);
        }
        buf_.clear();
    }

private:
    static constexpr std::size_t kBlock = 1 << 20;
    std::string buf_;
    // Bytes still to be accepted; those waiting in buf_ are already taken off.
    std::uint64_t left_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_text SIZE [SEED]\n");
        return 2;
    }
    const std::uint64_t size = std::strtoull(argv[1], nullptr, 10);
    // The vocabulary and then the text draw from this one generator, so adding, removing or
    // reordering a draw changes everything after it.
    Rng rng{argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20240601u};

    // Letters with roughly English frequencies (per mille).
    const std::string letters = "etaoinshrdlcumwfgypbvkjxqz";
    const std::vector<double> letter_freq = {127, 91, 82, 75, 70, 67, 63, 61, 60, 43, 40, 28, 28,
                                             24,  24, 22, 20, 20, 19, 15, 10, 8,  2,  2,  1,  1};
    const auto letter_table = sampling_table(letter_freq, 12);
    // Entry i is the weight of a base length of i + 1 letters.
    const std::vector<double> length_freq = {3, 17, 20, 16, 13, 10, 8, 6, 4, 2, 1, 0.5, 0.3, 0.2};
    const auto length_table = sampling_table(length_freq, 12);

    // Vocabulary: short words tend to be frequent, as in real text.
    constexpr unsigned kWords = 30000;
    std::vector<std::string> vocab;
    vocab.reserve(kWords);
    for (unsigned i = 0; i < kWords; ++i) {
        // The shift by 52 leaves 12 bits, which must match the 4096 slots of the table.
        const unsigned len = 1 + length_table[rng.next() >> 52] + (i > 200 ? 1 : 0);
        std::string w;
        for (unsigned k = 0; k < len; ++k) w += letters[letter_table[rng.next() >> 52]];
        vocab.push_back(std::move(w));
    }
    std::sort(vocab.begin(), vocab.begin() + 200,
              [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    std::vector<double> zipf(kWords);
    // The offset flattens the head of the curve: the first word is 3.7 / 2.7, about 1.4 times, as
    // likely as the second, not twice.
    for (unsigned r = 0; r < kWords; ++r) zipf[r] = 1.0 / (r + 2.7);
    // 12 bits would give fewer slots than there are words and lose the tail; 20 bits leave even
    // the rarest word at least 3 slots.
    const auto word_table = sampling_table(zipf, 20);

    Output out(size);
    unsigned column = 0;
    while (!out.full()) {
        const unsigned sentences = 3 + rng.below(10);
        for (unsigned s = 0; s < sentences && !out.full(); ++s) {
            const unsigned words = 4 + rng.below(18);
            for (unsigned w = 0; w < words; ++w) {
                std::string word;
                // One roll settles several choices, so they are linked: 988 is above 985 and a
                // multiple of 13, and gives a capital as well as a comma when the word is inside a
                // sentence.
                const unsigned roll = rng.below(1000);
                if (roll < 8)
                    word = std::to_string(rng.below(roll < 4 ? 100 : 100000));
                else
                    word = vocab[word_table[rng.next() >> 44]];
                if (w == 0)
                    word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
                else if (roll > 985)
                    word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
                if (w + 1 == words) {
                    const unsigned end = rng.below(20);
                    word += end == 0 ? '?' : end == 1 ? '!' : '.';
                } else if (roll % 13 == 0) {
                    word += roll % 5 == 0 ? ';' : ',';
                }
                if (column > 0) {
                    // The space and any punctuation count too: at column 66 a word of five
                    // characters just fits, and one of six starts a new line.
                    if (column + 1 + word.size() > 72) {
                        out.put('\n');
                        column = 0;
                    } else {
                        out.put(' ');
                        ++column;
                    }
                }
                out.put(word);
                column += static_cast<unsigned>(word.size());
            }
        }
        out.put("\n\n");
        // Without this the next paragraph would open with a space or another line break.
        column = 0;
    }
    return 0;
}
