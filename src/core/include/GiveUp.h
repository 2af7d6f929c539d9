#pragma once
// Work that may be given up while it runs: a page made ahead that is no longer wanted
// (the run was stopped, the list changed). Whoever gave it up sets its flag; the work,
// and the band threads of each of its steps (Cores.h), look at the flag between pieces
// (bands of a decode, bands of rows while a page's image is packed) and stop there by
// throwing WorkGivenUp, so that it ends in a fraction of a second instead of finishing
// what nobody will use. Work that runs without a flag is never given up.
#include <atomic>
#include <exception>

// Thrown from the piece at which given-up work stops; never reaches the user.
struct WorkGivenUp : std::exception {
    const char* what() const noexcept override { return "work given up"; }
};

// For the life of the scope, the calling thread's work is given up once *flag is true
// (null: never). Scopes nest; the outer one's flag holds again afterwards.
class GiveUpScope {
public:
    explicit GiveUpScope(const std::atomic<bool>* flag) noexcept;
    ~GiveUpScope();
    GiveUpScope(const GiveUpScope&) = delete;
    GiveUpScope& operator=(const GiveUpScope&) = delete;

private:
    const std::atomic<bool>* outer_;
};

// The calling thread's flag (null when its work cannot be given up), for a step that
// hands its pieces to threads of its own.
const std::atomic<bool>* GiveUpFlag() noexcept;

// True when the calling thread's work has been given up.
bool GivenUp() noexcept;

// Throws WorkGivenUp when the calling thread's work has been given up.
void StopIfGivenUp();
