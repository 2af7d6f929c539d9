/*
 * Finds one destination over a borrowed connection, which must stay open until Info has fetched
 * the capabilities.
 */
#include "CupsDestination.h"

CupsDestination::CupsDestination(const CupsConnection& connection, const std::string& fullName)
    : http_(connection.Get())
{
    if (!http_)
        return;
    // "queue/a" splits into "queue" and "a"; without a slash the whole name is the queue and the
    // instance goes as null.
    const auto slash = fullName.find('/');
    const std::string name = fullName.substr(0, slash);
    const std::string instance = slash == std::string::npos ? std::string() : fullName.substr(slash + 1);
    dest_ = cupsGetNamedDest(http_, name.c_str(), instance.empty() ? nullptr : instance.c_str());
}

CupsDestination::~CupsDestination()
{
    if (info_)
        cupsFreeDestInfo(info_);
    if (dest_)
        cupsFreeDests(1, dest_);
}

cups_dinfo_t* CupsDestination::Info()
{
    // A failed fetch leaves info_ null, so the next call asks again.
    if (!info_ && dest_)
        info_ = cupsCopyDestInfo(http_, dest_);
    return info_;
}
