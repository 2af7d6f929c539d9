/*
 * Claims the image's PackingBytes before packing starts; a refused claim throws, so callers only
 * receive granted ones.
 */
#include "PackingReservation.h"

#include "Exception.h"
#include "PackingCost.h"
#include "SystemMessage.h"

MemoryReservation ReservePackingMemory(std::uint64_t width, std::uint64_t height)
{
    MemoryReservation reservation;
    if (!reservation.Add(PackingBytes(width, height)))
        throw Exception(kOutOfMemory);
    return reservation;
}
