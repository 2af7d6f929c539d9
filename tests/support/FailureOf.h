#pragma once
// The message of the Exception a call throws, or nothing when it returns.
#include "Exception.h"

#include <optional>
#include <string>

template <typename F>
std::optional<std::string> FailureOf(F&& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.what();
    }
    return std::nullopt;
}
