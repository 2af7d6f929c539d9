#pragma once
#include <cstdint>

// Throws Exception("Zu wenig Arbeitsspeicher") when putting an image of `pixels`
// pixels into a document would need more memory than the process can still take
// (AvailableMemoryBytes): its packed samples and their compressed copy (see PackingBytes).
void CheckTransferMemory(std::uint64_t pixels);
