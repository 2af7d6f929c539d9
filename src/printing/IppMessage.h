#pragma once
// An IPP request or answer owned here, freed with the owner.
#include <cups/ipp.h>

#include <memory>

struct IppMessageDelete {
    void operator()(ipp_t* message) const { ippDelete(message); }
};
using IppMessage = std::unique_ptr<ipp_t, IppMessageDelete>;
