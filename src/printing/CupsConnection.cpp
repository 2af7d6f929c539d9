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
