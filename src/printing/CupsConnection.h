#pragma once
// A connection to the scheduler libcups is configured for (CUPS_SERVER, client.conf,
// the local socket), opened with a time limit so that an unreachable print system
// answers within a second instead of after libcups' long default timeout.
#include <cups/cups.h>

#include <string>

class CupsConnection {
public:
    CupsConnection();
    ~CupsConnection();
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    explicit operator bool() const { return http_ != nullptr; }
    http_t* Get() const { return http_; }
    // Why the connection could not be made (the system's text, in German).
    const std::string& Failure() const { return failure_; }

private:
    http_t* http_ = nullptr;
    std::string failure_;
};
