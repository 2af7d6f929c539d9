#pragma once
// Job options as libcups takes them: an array of name/value pairs, freed with the object.
#include "JobOptions.h"

#include <cups/cups.h>

class CupsOptions {
public:
    explicit CupsOptions(const JobOptionList& list)
    {
        for (const auto& [name, value] : list)
            count_ = cupsAddOption(name.c_str(), value.c_str(), count_, &options_);
    }
    ~CupsOptions() { cupsFreeOptions(count_, options_); }
    CupsOptions(const CupsOptions&) = delete;
    CupsOptions& operator=(const CupsOptions&) = delete;
    int Count() const { return count_; }
    cups_option_t* Get() const { return options_; }

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};
