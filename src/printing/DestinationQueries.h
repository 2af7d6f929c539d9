#pragma once
// What the printer object asks CUPS about its destinations: their names, the default,
// a destination's resolutions and device. Each query opens a connection of its own;
// CupsDestination is the handle on one destination these and the job use.
#include "PrintResolution.h"

#include <string>
#include <vector>

// The names of all destinations in CUPS' order ("queue", or "queue/instance" for an
// instance). Empty when the print system cannot be asked.
std::vector<std::string> ReadDestinationNames();

// The name of the default destination (LPDEST/PRINTER, lpoptions, then the server's
// default), or "" when none is set. Throws Exception("Systemfehler.  Code: <n>.\n<text>")
// when the print system cannot answer: for an unreachable scheduler n is 1282 (IPP
// service-unavailable) and the text the system's reason; for any other failure n is
// CUPS' status and the text its message.
std::string DefaultDestinationName();

// The destination's resolutions: its default in dots per inch (its printer-resolution-
// default; the horizontal one when they differ) and those it offers (its printer-
// resolution-supported; for a PPD queue the choices of the PPD's resolution option).
// Throws Exception("Ausgewählter Drucker ist ungültig") when the destination cannot be
// asked.
DestinationResolutions DestinationResolutionsOf(const std::string& name);

// The destination's device URI ("printer-uri-supported" when it has none), or "".
std::string DestinationDeviceUri(const std::string& name);
