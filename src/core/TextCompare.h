#pragma once
#include <algorithm>
#include <cctype>
#include <string_view>

// The byte c with an ASCII capital letter made small.
inline char FoldCase(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Whether a and b are the same text apart from the case of ASCII letters.
inline bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}
