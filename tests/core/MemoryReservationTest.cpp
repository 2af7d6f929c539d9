#include "MemoryReservation.h"
#include "MemoryReservationInternals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// An account whose probe shows `available` bytes, changeable by the test.
struct Account {
    std::atomic<std::uint64_t> available;
    MemoryAccount account{[this] { return available.load(); }};

    explicit Account(std::uint64_t bytes) : available(bytes) {}
};

TEST(MemoryReservation, GrantsOnlyWhatTheProbeLeavesBesideEverythingReserved)
{
    Account a(1000);
    MemoryReservation first(a.account);
    MemoryReservation second(a.account);
    struct Step {
        MemoryReservation* reservation;
        std::uint64_t available;  // what the probe shows from this step on
        std::uint64_t add;
        bool granted;
        std::uint64_t reserved;  // on the account afterwards
    };
    const Step steps[] = {
        {&first, 1000, 600, true, 600},
        {&second, 1000, 401, false, 600},  // 400 left
        {&second, 1000, 400, true, 1000},
        {&first, 1000, 1, false, 1000},
        {&first, 1000, 0, true, 1000},      // nothing asked, nothing refused
        {&second, 700, 0, true, 1000},      // even with the figure below what is reserved
        {&second, 700, 1, false, 1000},     // the probe's figure fell meanwhile
        {&first, 1500, 500, true, 1500},    // and rose again
    };
    for (const Step& s : steps) {
        a.available = s.available;
        const std::uint64_t before = MemoryReservationInternals::Bytes(*s.reservation);
        EXPECT_EQ(s.reservation->Add(s.add), s.granted) << "adding " << s.add << " of " << s.available;
        EXPECT_EQ(MemoryReservationInternals::Bytes(*s.reservation), before + (s.granted ? s.add : 0));
        EXPECT_EQ(MemoryReservationInternals::ReservedBytes(a.account), s.reserved)
            << "after adding " << s.add << " of " << s.available;
    }
    EXPECT_EQ(MemoryReservationInternals::Bytes(first) + MemoryReservationInternals::Bytes(second), 1500u);
    // GrowTo adds only what is missing.
    EXPECT_TRUE(first.GrowTo(100));
    EXPECT_EQ(MemoryReservationInternals::Bytes(first), 1100u);
    EXPECT_FALSE(first.GrowTo(1101));
    a.available = 1501;
    EXPECT_TRUE(first.GrowTo(1101));
    EXPECT_EQ(MemoryReservationInternals::ReservedBytes(a.account), 1501u);
}

// Moving hands the bytes over; they are given back exactly once, by whoever holds
// them last, so the account comes back to zero and never below.
TEST(MemoryReservation, GivesItsBytesBackOnceOnEveryWayOut)
{
    Account a(1000);
    {
        MemoryReservation held(a.account);
        ASSERT_TRUE(held.Add(300));
        MemoryReservation moved(std::move(held));
        EXPECT_EQ(MemoryReservationInternals::Bytes(held), 0u);
        EXPECT_EQ(MemoryReservationInternals::Bytes(moved), 300u);
        EXPECT_EQ(MemoryReservationInternals::ReservedBytes(a.account), 300u);

        MemoryReservation other(a.account);
        ASSERT_TRUE(other.Add(200));
        EXPECT_EQ(MemoryReservationInternals::ReservedBytes(a.account), 500u);

        moved.Release();
        other.Release();
        other.Release();
        EXPECT_EQ(MemoryReservationInternals::ReservedBytes(a.account), 0u);
        ASSERT_TRUE(other.Add(50));  // a released reservation can hold again
        ASSERT_TRUE(held.Add(70));   // so can one moved from
        EXPECT_EQ(MemoryReservationInternals::ReservedBytes(a.account), 120u);
    }
    EXPECT_EQ(MemoryReservationInternals::ReservedBytes(a.account), 0u);

    // On the way out of an error.
    try {
        MemoryReservation reservation(a.account);
        ASSERT_TRUE(reservation.Add(999));
        throw std::runtime_error("failed while holding");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(MemoryReservationInternals::ReservedBytes(a.account), 0u);
    MemoryReservation all(a.account);
    EXPECT_TRUE(all.Add(1000));
}

// Threads reserving at once never together get more than the probe shows: with 1000
// bytes, exactly 142 reservations of 7 bytes are granted, whoever gets them.
TEST(MemoryReservation, ReservationsFromSeveralThreadsAddUp)
{
    Account a(1000);
    constexpr int kThreads = 8;
    constexpr int kTries = 50;
    std::vector<std::vector<MemoryReservation>> held(kThreads);
    std::atomic<int> granted{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < kTries; ++i) {
                MemoryReservation reservation(a.account);
                if (reservation.Add(7)) {
                    held[t].push_back(std::move(reservation));
                    ++granted;
                }
            }
        });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(granted.load(), 142);
    EXPECT_EQ(MemoryReservationInternals::ReservedBytes(a.account), 994u);
    std::uint64_t sum = 0;
    for (const auto& list : held)
        for (const MemoryReservation& r : list)
            sum += MemoryReservationInternals::Bytes(r);
    EXPECT_EQ(sum, 994u);
    held.clear();
    EXPECT_EQ(MemoryReservationInternals::ReservedBytes(a.account), 0u);
}

}  // namespace
