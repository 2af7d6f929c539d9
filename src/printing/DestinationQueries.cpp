/*
 * Asks CUPS about print destinations, keeping no result between calls, so each answer costs a
 * fresh query. Both name queries build their strings through one helper, so the default can be
 * compared directly with the list. Failure shows differently by query: the list and the device URI
 * come back empty, while the default name and the resolutions throw.
 */
#include "DestinationQueries.h"

#include "CupsConnection.h"
#include "CupsDestination.h"
#include "CupsErrors.h"
#include "Exception.h"
#include "PrinterErrors.h"

#include <cmath>
#include <optional>

namespace {
// Used when a destination does not state a default resolution.
constexpr int kFallbackResolution = 300;

// The destination's name as listed: "queue", or "queue/instance" for an instance.
std::string ListedName(const cups_dest_t& dest)
{
    std::string name = dest.name;
    if (dest.instance)
        name += std::string("/") + dest.instance;
    return name;
}

// Value i of a resolution attribute in dots per inch; nothing for no such value.
std::optional<DotsPerInch> ResolutionAt(ipp_attribute_t* attr, int i)
{
    if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION)
        return std::nullopt;
    int yres = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int xres = ippGetResolution(attr, i, &yres, &units);
    // Scales dots per centimetre to whole dots per inch: 118 becomes 299.72 and rounds to 300,
    // where truncating would give 299.
    const auto perInch = [units](int dots) { return units == IPP_RES_PER_CM ? int(std::lround(dots * 2.54)) : dots; };
    const DotsPerInch resolution{perInch(xres), perInch(yres)};
    if (resolution.across <= 0)
        return std::nullopt;
    return resolution;
}
}  // namespace

std::vector<std::string> ReadDestinationNames()
{
    std::vector<std::string> names;
    CupsConnection connection;
    if (!connection)
        return names;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(connection.Get(), &dests);
    for (int i = 0; i < count; ++i)
        names.push_back(ListedName(dests[i]));
    // The names are copies by now, so the list can go.
    cupsFreeDests(count, dests);
    return names;
}

std::string DefaultDestinationName()
{
    CupsConnection connection;
    if (!connection)
        throw SchedulerUnreachable(connection);
    cups_dest_t* dest = cupsGetNamedDest(connection.Get(), nullptr, nullptr);
    if (!dest) {
        // Having no destination is an error only if the status says so: a successful status or
        // "not found" means that no default is set.
        const ipp_status_t status = cupsLastError();
        if (status <= IPP_STATUS_OK_CONFLICTING || status == IPP_STATUS_ERROR_NOT_FOUND)
            return std::string();
        // Every failure of this question is the system's: the default printer cannot
        // be done without.
        throw CupsSystemFailure(status, cupsLastErrorString());
    }
    std::string name = ListedName(*dest);
    cupsFreeDests(1, dest);
    return name;
}

DestinationResolutions DestinationResolutionsOf(const std::string& name)
{
    CupsConnection connection;
    // Declared after the connection, so it is destroyed before it.
    CupsDestination dest(connection, name);
    if (!dest || !dest.Info())
        throw Exception(kInvalidPrinter);
    DestinationResolutions resolutions;
    ipp_attribute_t* attr = cupsFindDestDefault(connection.Get(), dest.Get(), dest.Info(), "printer-resolution");
    const std::optional<DotsPerInch> byDefault = ResolutionAt(attr, 0);
    // A missing, mistyped or non-positive default ends up as 300 here; in the loop below such
    // values are skipped, so offered may stay empty.
    resolutions.byDefault = byDefault ? byDefault->across : kFallbackResolution;
    attr = cupsFindDestSupported(connection.Get(), dest.Get(), dest.Info(), "printer-resolution");
    for (int i = 0; attr && i < ippGetCount(attr); ++i) {
        if (const std::optional<DotsPerInch> offered = ResolutionAt(attr, i))
            resolutions.offered.push_back(*offered);
    }
    return resolutions;
}

std::string DestinationDeviceUri(const std::string& name)
{
    CupsConnection connection;
    CupsDestination dest(connection, name);
    if (!dest)
        return std::string();
    // The first option present wins, even with an empty value. Returning builds the string before
    // dest is destroyed.
    for (const char* option : {"device-uri", "printer-uri-supported"}) {
        if (const char* value = cupsGetOption(option, dest.Get()->num_options, dest.Get()->options))
            return value;
    }
    return std::string();
}
