#pragma once
// What the tests read of the memory account and its reservations that the program does
// not: how many bytes each holds.
#include "MemoryReservation.h"

#include <cstdint>
#include <mutex>

struct MemoryReservationInternals {
    // Everything held reserved on the account now.
    static std::uint64_t ReservedBytes(const MemoryAccount& account)
    {
        const std::lock_guard lock(account.mutex_);
        return account.reserved_;
    }
    // What the reservation holds.
    static std::uint64_t Bytes(const MemoryReservation& reservation) { return reservation.bytes_; }
};
