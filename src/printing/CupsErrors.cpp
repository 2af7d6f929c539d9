/*
 * Builds Exception objects from a libcups status and text and returns them, leaving the throw to
 * the caller.
 */
#include "CupsErrors.h"

#include "CupsConnection.h"
#include "SystemMessage.h"

Exception CupsSystemFailure(ipp_status_t status, const std::string& text)
{
    return Exception(SystemErrorText(status, text));
}

Exception SchedulerUnreachable(const CupsConnection& connection)
{
    return CupsSystemFailure(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, connection.Failure());
}

Exception CupsFailure(ipp_status_t status, const std::string& message)
{
    if (status == IPP_STATUS_ERROR_INTERNAL || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        return CupsSystemFailure(status, message);
    return Exception(message);
}

Exception LastCupsFailure()
{
    // Call this before any other libcups request on the same thread, which would replace the
    // status and text read here.
    return CupsFailure(cupsLastError(), cupsLastErrorString());
}
