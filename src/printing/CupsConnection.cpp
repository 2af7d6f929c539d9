#include "CupsConnection.h"

#include "SystemMessage.h"

#include <cerrno>

namespace {
constexpr int kConnectTimeoutMs = 1000;
}

CupsConnection::CupsConnection()
{
    // Created unconnected (time limit 0), then connected here: a failed connect keeps
    // its reason in the object, where closing it cannot overwrite it as it does errno.
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 0, nullptr);
    if (!http_) {
        failure_ = SystemText(errno ? errno : EHOSTUNREACH);
        return;
    }
    if (httpReconnect2(http_, kConnectTimeoutMs, nullptr) != 0) {
        // Closed before the message is built: a constructor that throws (no memory for
        // the text) runs no destructor.
        const int error = httpError(http_);
        httpClose(http_);
        http_ = nullptr;
        failure_ = SystemText(error ? error : ECONNREFUSED);
    }
}

CupsConnection::~CupsConnection()
{
    if (http_)
        httpClose(http_);
}

CupsDestination::CupsDestination(const CupsConnection& connection, const std::string& fullName)
    : http_(connection.Get())
{
    if (!http_)
        return;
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
    if (!info_ && dest_)
        info_ = cupsCopyDestInfo(http_, dest_);
    return info_;
}
