/*
 * Checks an in-place conversion that swaps bytes 0 and 2 of 32-bit words and leaves bytes 1 and 3
 * alone. One test compares fixed input and output pairs, one passes empty sizes, and one runs many
 * widths and heights with a guard word behind the data to catch writes past the end.
 */
#include "TiffLoader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Its lowest byte, F7, and its third, C3, differ, so a swap that strayed onto the guard would
// change it.
constexpr std::uint32_t kGuard = 0xA5C3E1F7;

TEST(SwapRedBlue, ExchangesTheLowestAndTheThirdByte)
{
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> table = {
        {0x00000000, 0x00000000}, {0xFFFFFFFF, 0xFFFFFFFF}, {0xFF0000FF, 0xFFFF0000}, {0xFFFF0000, 0xFF0000FF},
        {0x12345678, 0x12785634}, {0x00FF0000, 0x000000FF}, {0xFF00FF00, 0xFF00FF00}, {0x80818283, 0x80838281},
        {0x000000FF, 0x00FF0000}, {0x7F00007F, 0x7F7F0000}, {0xDEADBEEF, 0xDEEFBEAD},
    };
    std::vector<std::uint32_t> words;
    for (const auto& row : table)
        words.push_back(row.first);
    // The whole table goes in as a single row, one word per entry.
    SwapRedBlue(std::uint32_t(words.size()), 1, words.data());
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(words[i], table[i].second) << std::hex << table[i].first;
}

TEST(SwapRedBlue, ZeroWordsTouchNothing)
{
    std::uint32_t word = kGuard;
    SwapRedBlue(0, 5, &word);
    SwapRedBlue(5, 0, &word);
    // With no words to visit, the null pointer must not be dereferenced.
    SwapRedBlue(0, 0, nullptr);
    EXPECT_EQ(word, kGuard);
}

// Every count around the vector width: exactly width x height words change, in
// rows of any length, and the word after them stays.
TEST(SwapRedBlue, VisitsExactlyWidthTimesHeightWords)
{
    for (std::uint32_t width : {1u, 2u, 3u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 33u})
        for (std::uint32_t height : {1u, 3u, 4u}) {
            const std::size_t count = std::size_t(width) * height;
            std::vector<std::uint32_t> words(count + 1, kGuard);
            // Gives neighbouring words different values, so a skipped or doubly swapped word
            // shows. Word 1 is 0x01020315 and must become 0x01150302.
            for (std::size_t i = 0; i < count; ++i)
                words[i] = std::uint32_t(i * 0x01020304u + 0x11);
            SwapRedBlue(width, height, words.data());
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint32_t v = std::uint32_t(i * 0x01020304u + 0x11);
                ASSERT_EQ(words[i], (v & 0xFF00FF00) | ((v >> 16) & 0xFF) | ((v & 0xFF) << 16)) << width << "x" << height;
            }
            EXPECT_EQ(words[count], kGuard) << width << "x" << height;
        }
}

}  // namespace
