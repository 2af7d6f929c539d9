#pragma once
#include <cstdint>

// Bytes this process can still take: the smaller of the system's available memory
// and what its address-space limit leaves.
std::uint64_t AvailableMemory();

// Throws Exception("Zu wenig Arbeitsspeicher") when putting an image of `pixels`
// pixels into a document would need more memory than is available: its packed
// samples and their compressed copy (see PackingBytes).
void CheckTransferMemory(std::uint64_t pixels);
