#pragma once
// The CUPS job options for the settings a QPrinter holds: the same ones Qt's own
// CUPS print engine would send (media, copies, Collate, sides, landscape, and the
// options the print dialog stored as name/value pairs).
#include <string>
#include <utility>
#include <vector>

class QPrinter;

using JobOptionList = std::vector<std::pair<std::string, std::string>>;

JobOptionList JobOptions(const QPrinter& device);
