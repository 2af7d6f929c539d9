#pragma once
#include <cstdint>

// Bytes this process can still take: the smaller of the system's available memory
// and what its address-space limit leaves.
std::uint64_t AvailableMemory();

// Throws Exception("Zu wenig Arbeitsspeicher") when handing an image of `pixels`
// pixels to the PDF writer would need more memory than is available: it makes an
// RGB copy and an alpha buffer (about 4 bytes a pixel), and it cannot write more
// than 2 GiB of raw image data in one piece.
void CheckTransferMemory(std::uint64_t pixels);
