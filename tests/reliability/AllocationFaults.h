#pragma once
// Memory that runs out just as an error is being reported: while an object of this
// class lives, every operator new on this thread made while an exception unwinds the
// stack fails with std::bad_alloc. Whatever a destructor allocates then throws, and a
// destructor that lets it out ends the program through std::terminate. Allocations
// outside unwinding, and on other threads, are served as usual.
//
// The test program replaces the global operator new and delete for this (plain
// malloc and free otherwise).
class FailAllocationsWhileUnwinding {
public:
    FailAllocationsWhileUnwinding();
    ~FailAllocationsWhileUnwinding();
    FailAllocationsWhileUnwinding(const FailAllocationsWhileUnwinding&) = delete;
    FailAllocationsWhileUnwinding& operator=(const FailAllocationsWhileUnwinding&) = delete;

    // How many allocations were refused so far.
    static int Refused();
};

// While an object of this class lives, the n-th operator new on this thread from its
// making on fails with std::bad_alloc, once; every other allocation is served as usual.
class FailNthAllocation {
public:
    explicit FailNthAllocation(int n);
    ~FailNthAllocation();
    FailNthAllocation(const FailNthAllocation&) = delete;
    FailNthAllocation& operator=(const FailNthAllocation&) = delete;

    // Whether the n-th allocation came, and was refused.
    bool Refused() const;
};
