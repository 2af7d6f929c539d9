#include "CheckTransferMemory.h"

#include "AvailableMemory.h"
#include "Exception.h"
#include "ImageLimits.h"
#include "SystemMessage.h"

void CheckTransferMemory(std::uint64_t pixels)
{
    if (PackingBytes(pixels) > AvailableMemoryBytes())
        throw Exception(kOutOfMemory);
}
