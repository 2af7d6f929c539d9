#pragma once
// The order in which the window lists a folder's files: by name, as a file manager
// shows them. Letters compare without regard to case (and by the rules of the user's
// language: "Äpfel" next to "Apfel"), runs of digits by their value ("scan2" before
// "scan10"). Names that compare equal so (such as "a.tif" and "A.tif", or "scan01"
// and "scan1") are put in the order of their bytes, so the order is total and the same
// on every run. A name that is not UTF-8 is compared by the text the list shows for it
// (each invalid byte sequence as the replacement character), then by its bytes.
#include <string>
#include <vector>

// Sorts paths of one folder by their file names (the part after the last '/'). Safe
// to call off the window's thread; the comparison runs in the user's locale, and in
// language-neutral rules when that locale is "C" or "POSIX", which has none.
void SortByFileName(std::vector<std::string>& paths);
