/*
 * Keeps captions and destinations in parallel, so one index names the same printer in both.
 */
#include "PrinterList.h"

#include "DestinationQueries.h"

#include <algorithm>

const std::vector<std::string>& PrinterList::Captions()
{
    if (!read_) {
        destinations_ = ReadDestinationNames();
        captions_ = destinations_;
        // An empty answer counts as read too, so it is not asked for again.
        read_ = true;
    }
    return captions_;
}

int PrinterList::Find(const std::string& destination)
{
    Captions();
    const auto found = std::find(destinations_.begin(), destinations_.end(), destination);
    return found == destinations_.end() ? -1 : int(found - destinations_.begin());
}

int PrinterList::Append(const std::string& destination, std::string caption)
{
    // Without this, a later first read would overwrite the appended entry.
    Captions();
    destinations_.push_back(destination);
    captions_.push_back(std::move(caption));
    return int(destinations_.size()) - 1;
}
