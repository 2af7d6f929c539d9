#pragma once
#include <cstdint>

// Throws Exception("Zu wenig Arbeitsspeicher") when putting an image of `pixels`
// pixels into a document would need more memory than the process can still take
// (AvailableMemoryBytes): room for its compressed samples and the packing threads'
// working buffers (PackingBytes, ImageLimits.h).
void CheckTransferMemory(std::uint64_t pixels);
