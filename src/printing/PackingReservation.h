#pragma once
#include "MemoryReservation.h"

#include <cstdint>

// Reserves, on the process's memory account, what putting an image of width x height
// pixels into a document needs: room for its compressed samples and the packing
// threads' working buffers (PackingBytes, PackingCost.h). The caller holds the reservation while
// it packs the image. Throws Exception("Zu wenig Arbeitsspeicher") when the process
// cannot take that much beside what decodes and other packing hold reserved
// (AvailableMemoryBytes less the account's reservations).
MemoryReservation ReservePackingMemory(std::uint64_t width, std::uint64_t height);
