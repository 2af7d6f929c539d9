#pragma once
// The CUPS job options for the settings a QPrinter holds: the same ones Qt's own
// CUPS print engine would send (media, copies, Collate, sides, landscape, and the
// options the print dialog stored as name/value pairs), but for the dialog's page
// selections, which would leave a one-page document empty or shrink its page: page
// sets, page ranges and more than one page to a sheet are not sent.
#include <string>
#include <utility>
#include <vector>

class QPrinter;

class QPrinter;

using JobOptionList = std::vector<std::pair<std::string, std::string>>;

JobOptionList JobOptions(const QPrinter& device);

// Whether options name the option called name, with any value.
bool SetsOption(const JobOptionList& options, const std::string& name);

// Whether the document may reach CUPS as a finished, print-ready PDF, past CUPS' page
// processing (copies, n-up, page sets, scaling, turning the page): true for one copy,
// portrait, with no option but those that leave a single page as it is.
bool IsPrintReady(const JobOptionList& options);
