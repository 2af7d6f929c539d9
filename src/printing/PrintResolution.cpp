/*
 * Turns a job's options and what its destination offers into the one figure its page is laid out
 * at. LayoutResolution has ChosenResolution pick the deciding option, whose text ParseResolution
 * reads from front to back, and falls back to the destination's default when that yields nothing
 * or a resolution not offered. Nothing is kept between calls.
 */
#include "PrintResolution.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// The whole number at the start of text, taken off it; nothing without one.
std::optional<int> TakeNumber(std::string_view& text)
{
    int value = 0;
    // from_chars skips no blanks but takes a minus sign, so negative numbers get through here and
    // are turned away by ParseResolution's range check. A number too big for int is an error and
    // leaves text as it was.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    text.remove_prefix(std::size_t(end - text.data()));
    return value;
}

bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The value of the last option called name (in any case), or nothing.
const std::string* LastValue(const JobOptionList& options, std::string_view name)
{
    const std::string* value = nullptr;
    for (const auto& option : options) {
        if (SameName(option.first, name))
            value = &option.second;
    }
    return value;
}

}  // namespace

std::optional<DotsPerInch> ParseResolution(std::string_view text)
{
    const std::optional<int> across = TakeNumber(text);
    if (!across)
        return std::nullopt;
    std::optional<int> down = across;
    if (!text.empty() && text.front() == 'x') {
        text.remove_prefix(1);
        down = TakeNumber(text);
        if (!down)
            return std::nullopt;
    }
    // CUPS takes no more than five digits either way.
    constexpr int kLargest = 99999;
    if (*across <= 0 || *down <= 0 || *across > kLargest || *down > kLargest)
        return std::nullopt;
    if (text == "dpi")
        return DotsPerInch{*across, *down};
    if (text == "dpc" || text == "dpcm") {
        // 118 dots per centimetre give 118 * 2.54 = 299.72, so 300 dpi.
        const auto perInch = [](int perCm) { return int(std::lround(perCm * 2.54)); };
        return DotsPerInch{perInch(*across), perInch(*down)};
    }
    return std::nullopt;
}

std::optional<DotsPerInch> ChosenResolution(const JobOptionList& options)
{
    for (const char* name : {"Resolution", "JCLResolution", "SetResolution", "printer-resolution"}) {
        // The first name that is set decides, even when its value does not parse: later names are
        // not tried then.
        if (const std::string* value = LastValue(options, name))
            return ParseResolution(*value);
    }
    return std::nullopt;
}

int LayoutResolution(const JobOptionList& options, const DestinationResolutions& destination)
{
    const std::optional<DotsPerInch> chosen = ChosenResolution(options);
    const auto& offered = destination.offered;
    // Both directions must match: 300x600 chosen where only 300x300 is offered gives the default.
    if (chosen && (offered.empty() || std::find(offered.begin(), offered.end(), *chosen) != offered.end()))
        return chosen->across;
    return destination.byDefault;
}
