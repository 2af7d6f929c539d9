#pragma once
// The resolution a job is printed at: the one its options choose, when the destination
// offers it, else the destination's default.
#include "JobOptions.h"

#include <optional>
#include <string_view>
#include <vector>

// A resolution in dots per inch across and down.
struct DotsPerInch {
    int across = 0;
    int down = 0;
    bool operator==(const DotsPerInch&) const = default;
};

// A resolution written as CUPS and PPDs write one: "300dpi", "300x600dpi" (across, then
// down), or per centimetre, "118dpc" or "118dpcm", rounded to whole dots per inch.
// Nothing for any other text.
std::optional<DotsPerInch> ParseResolution(std::string_view text);

// The resolution the options choose: the PPD's resolution option (Resolution,
// JCLResolution or SetResolution, looked for in that order), else the IPP
// printer-resolution; names in any case, the last value of a name counting, as CUPS
// takes them. Nothing when none is set or the value set is no resolution.
std::optional<DotsPerInch> ChosenResolution(const JobOptionList& options);

// What a destination states of its resolutions.
struct DestinationResolutions {
    int byDefault = 0;                 // dots per inch across
    std::vector<DotsPerInch> offered;  // empty when the destination does not list them
};

// The resolution in dots per inch that a page for a job with these options is laid out
// at on the destination: the chosen one when the destination offers it (or lists none),
// else its default. A page has square dots: of a resolution whose dots across and down
// differ, the one across counts, as for the default.
int LayoutResolution(const JobOptionList& options, const DestinationResolutions& destination);
