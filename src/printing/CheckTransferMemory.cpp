/*
 * Reserves the packing memory for an image up front, or throws when it cannot be had.
 */
#include "CheckTransferMemory.h"

#include "Exception.h"
#include "ImageLimits.h"
#include "SystemMessage.h"

MemoryReservation CheckTransferMemory(std::uint64_t pixels)
{
    MemoryReservation reservation;
    if (!reservation.Add(PackingBytes(pixels)))
        throw Exception(kOutOfMemory);
    return reservation;
}
