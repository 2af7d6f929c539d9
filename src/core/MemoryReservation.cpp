#include "MemoryReservation.h"

#include "AvailableMemory.h"

#include <utility>

MemoryAccount::MemoryAccount(std::function<std::uint64_t()> availableBytes) : availableBytes_(std::move(availableBytes))
{
}

bool MemoryAccount::Take(std::uint64_t bytes)
{
    // The probe is asked under the lock: two reservations never see the same room.
    const std::lock_guard lock(mutex_);
    const std::uint64_t available = availableBytes_();
    if (available < reserved_ || bytes > available - reserved_)
        return false;
    reserved_ += bytes;
    return true;
}

void MemoryAccount::GiveBack(std::uint64_t bytes) noexcept
{
    const std::lock_guard lock(mutex_);
    // Every reservation gives back exactly what it took.
    reserved_ -= bytes;
}

MemoryAccount& ProcessMemoryAccount()
{
    // Never destroyed: a thread still decoding while the program ends may give its
    // reservation back after static objects are gone.
    static MemoryAccount* const account = new MemoryAccount([] { return AvailableMemoryBytes(); });
    return *account;
}

MemoryReservation::MemoryReservation() : MemoryReservation(ProcessMemoryAccount())
{
}

MemoryReservation::MemoryReservation(MemoryAccount& account) : account_(&account)
{
}

MemoryReservation::~MemoryReservation()
{
    Release();
}

MemoryReservation::MemoryReservation(MemoryReservation&& other) noexcept
    : account_(other.account_), bytes_(std::exchange(other.bytes_, 0))
{
}

bool MemoryReservation::Add(std::uint64_t bytes)
{
    if (bytes == 0)
        return true;
    if (!account_->Take(bytes))
        return false;
    bytes_ += bytes;
    return true;
}

bool MemoryReservation::GrowTo(std::uint64_t total)
{
    return total <= bytes_ || Add(total - bytes_);
}

void MemoryReservation::Release() noexcept
{
    if (bytes_ != 0)
        account_->GiveBack(std::exchange(bytes_, 0));
}
