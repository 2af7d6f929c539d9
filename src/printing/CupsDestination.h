#pragma once
// A CUPS destination looked up by its name as listed ("queue" or "queue/instance"),
// with its capabilities and defaults, freed with the object.
#include "CupsConnection.h"

#include <cups/cups.h>

#include <string>

class CupsDestination {
public:
    CupsDestination(const CupsConnection& connection, const std::string& fullName);
    ~CupsDestination();
    CupsDestination(const CupsDestination&) = delete;
    CupsDestination& operator=(const CupsDestination&) = delete;

    explicit operator bool() const { return dest_ != nullptr; }
    cups_dest_t* Get() const { return dest_; }
    // The destination's capabilities and defaults; null when the scheduler does not
    // answer for it. Fetched on first use.
    cups_dinfo_t* Info();

private:
    http_t* http_;
    cups_dest_t* dest_ = nullptr;
    cups_dinfo_t* info_ = nullptr;
};
