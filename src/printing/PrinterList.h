#pragma once
// The printers the printer object lists: CUPS' destinations in its order, read once at
// first use, and after them the printers adopted from the print dialog that CUPS did
// not list. Each entry has the caption the list shows and the destination its jobs go to.
#include <string>
#include <vector>

class PrinterList {
public:
    // The captions, read from CUPS at the first call. Empty when the print system
    // cannot be asked.
    const std::vector<std::string>& Captions();
    int Count() { return int(Captions().size()); }
    // The destination of a listed entry (0 <= index < Count()).
    const std::string& Destination(int index) const { return destinations_[std::size_t(index)]; }
    // The entry going to destination, or -1.
    int Find(const std::string& destination);
    // A new last entry; returns its position.
    int Append(const std::string& destination, std::string caption);

private:
    bool read_ = false;
    std::vector<std::string> captions_;
    std::vector<std::string> destinations_;
};
