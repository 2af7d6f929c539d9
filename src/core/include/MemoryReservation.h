#pragma once
// The memory that decodes and page packing are about to use, counted for the whole
// process. The memory probe (AvailableMemoryBytes) only sees pages already touched:
// two decodes that each looked at the same figure and then allocated could together
// take more than there is, and Linux, which overcommits, would kill the program when
// their pages are touched instead of letting it refuse the work. So whoever is about
// to use a large amount takes a reservation first: it is granted only while the
// probe's figure, less everything others hold reserved, has room for it, and it is
// held until the memory has been touched (and so shows in the probe's figure).
#include <cstdint>
#include <functional>
#include <mutex>

class MemoryReservation;

// The bytes held reserved against one memory probe. Thread-safe.
class MemoryAccount {
public:
    // availableBytes tells how much memory can still be taken; it is asked at every
    // reservation, under the account's lock.
    explicit MemoryAccount(std::function<std::uint64_t()> availableBytes);
    MemoryAccount(const MemoryAccount&) = delete;
    MemoryAccount& operator=(const MemoryAccount&) = delete;

private:
    friend class MemoryReservation;
    friend struct MemoryReservationInternals;  // the tests' view (MemoryReservationInternals.h)

    // Records bytes when the probe's figure less what is reserved has room for them.
    bool Take(std::uint64_t bytes);
    void GiveBack(std::uint64_t bytes) noexcept;

    const std::function<std::uint64_t()> availableBytes_;
    mutable std::mutex mutex_;
    std::uint64_t reserved_ = 0;
};

// The process's account, over AvailableMemoryBytes(): the loader's and the page
// packing's reservations all go here.
MemoryAccount& ProcessMemoryAccount();

// Bytes held on an account, given back when the reservation ends (on every way out,
// exceptions included) or is released. Moved into a new one, never copied or assigned;
// a reservation moved from holds nothing.
class MemoryReservation {
public:
    // Holds nothing yet, on the process's account.
    MemoryReservation();
    // Holds nothing yet, on account, which must outlive it.
    explicit MemoryReservation(MemoryAccount& account);
    ~MemoryReservation();
    MemoryReservation(MemoryReservation&& other) noexcept;
    MemoryReservation(const MemoryReservation&) = delete;
    MemoryReservation& operator=(const MemoryReservation&) = delete;

    // Adds bytes to what this reservation holds when the account has room for them
    // beside everything reserved (this reservation's own bytes included); false, and
    // nothing changed, otherwise. Adding 0 always succeeds.
    [[nodiscard]] bool Add(std::uint64_t bytes);
    // Grows the reservation to at least total bytes, as Add.
    [[nodiscard]] bool GrowTo(std::uint64_t total);
    // Gives everything held back now.
    void Release() noexcept;

private:
    friend struct MemoryReservationInternals;  // the tests' view (MemoryReservationInternals.h)

    MemoryAccount* account_;
    std::uint64_t bytes_ = 0;
};
