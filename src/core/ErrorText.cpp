#include "ErrorText.h"

#include <algorithm>
#include <cctype>

std::string ErrorBoxText(const std::string& message)
{
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.')
        return message;
    // A UTF-8 text never ends in a byte at or below '.' unless its last character
    // is one, so the last byte decides.
    return message + '.';
}

std::string ApplicationTitle(const std::string& executablePath)
{
    std::string name = executablePath.substr(executablePath.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    std::transform(name.begin() + std::min<std::size_t>(1, name.size()), name.end(), name.begin() + std::min<std::size_t>(1, name.size()),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}
