/*
 * Reads and changes one integer in INI text without rebuilding the rest. SplitLines records where
 * each line lies in the text, Locate finds the section and key among the lines, and SetIniValue
 * splices the new value in between untouched pieces. Reading gives the fallback as soon as
 * something is missing, while writing refuses through CannotWrite before anything is replaced. The
 * lines are views into the text, so the text has to outlive them.
 */
#include "IniFile.h"

#include "Exception.h"
#include "FileContents.h"
#include "HexDigit.h"
#include "SafeReplace.h"
#include "TextCompare.h"

#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A settings file has one short section; a larger file is someone else's and is
// read no further than this.
constexpr std::size_t kMaxIniBytes = 1 << 20;

// With '\r' among the blanks, files with CRLF line ends are read like those with LF.
constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view s)
{
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// One line as a view into the text, with offsets for splicing. In a CRLF file the view still ends
// in '\r'.
struct Line {
    std::string_view text;  // without its line break
    std::size_t begin;      // offset of the line in the whole text
    std::size_t end;        // offset just past its line break
};

std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        // A last line without a break ends at the end of the text: "a\nb" gives the ranges 0-2 and
        // 2-3. A break at the very end adds no empty line after it.
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        const std::size_t len = (nl == std::string_view::npos ? text.size() : nl) - pos;
        lines.push_back({text.substr(pos, len), pos, end});
        pos = end;
    }
    return lines;
}

// "[name]" gives name; anything else gives nothing.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[')
        return std::nullopt;
    // What follows the bracket is ignored: "[ Main ] x" gives "Main".
    const auto close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// Position of the '=' of a "key = value" line whose key is key, or npos.
std::size_t EqualsPosition(std::string_view line, std::string_view key)
{
    // The first '=' divides the line, so a value may contain more of them. The position counts
    // from the start of the untrimmed line, as the callers cut that line there.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return eq;
    const auto name = Trim(line.substr(0, eq));
    // A line that starts with ';' is a comment, even with an '=' in it.
    if (name.empty() || name.front() == ';' || !EqualIgnoringCase(name, key))
        return std::string_view::npos;
    return eq;
}

struct Found {
    std::optional<std::size_t> sectionLine;  // index of the section's header
    std::optional<std::size_t> keyLine;      // index of the key's line
    std::size_t insertAt = 0;                // line index after the section's last non-blank line
};

// Only the first section of that name is searched, up to the next header, and in it the first line
// with the key wins.
Found Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Found found;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionName(lines[i].text)) {
            if (inSection)
                break;
            inSection = EqualIgnoringCase(*name, section);
            if (inSection) {
                found.sectionLine = i;
                found.insertAt = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        // Blank lines don't move the insertion point, so a new key goes right below the section's
        // last entry and the gap before the next header stays.
        if (!Trim(lines[i].text).empty())
            found.insertAt = i + 1;
        if (EqualsPosition(lines[i].text, key) != std::string_view::npos) {
            found.keyLine = i;
            break;
        }
    }
    return found;
}

// Being noreturn, it lets callers go on as if the check had passed, such as using *target after
// the test for it.
[[noreturn]] void CannotWrite(const std::string& path)
{
    throw Exception("In " + path + " kann nicht geschrieben werden");
}

}  // namespace

// Works through sign, prefix and digits in turn; a character left over anywhere makes the whole
// text no number. The sign stands before the prefix, so "-$10" gives -16.
std::optional<std::int32_t> ParseIniInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string_view rest = text.substr(i);
    bool hex = false;
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        hex = true;
        rest.remove_prefix(1);
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        hex = true;
        rest.remove_prefix(2);
    }
    // A sign or prefix without digits, such as "-" or "0x", is no number.
    if (rest.empty())
        return std::nullopt;

    if (hex) {
        std::uint32_t pattern = 0;
        int significant = 0;
        for (char c : rest) {
            const int digit = HexDigit(c);
            if (digit < 0)
                return std::nullopt;
            // Leading zeros don't count, so "$00000000FF" is 255. Stopping at the ninth
            // significant digit keeps set bits from being shifted out of the pattern.
            if (significant > 0 || digit != 0)
                ++significant;
            if (significant > 8)
                return std::nullopt;
            pattern = pattern << 4 | static_cast<std::uint32_t>(digit);
        }
        // The pattern is taken as it stands: "$FFFFFFFF" gives -1.
        const auto value = static_cast<std::int32_t>(pattern);
        // Negated as unsigned, since negating the lowest 32-bit integer as a signed one would
        // overflow.
        return negative ? static_cast<std::int32_t>(0u - pattern) : value;
    }

    std::int64_t value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Allows 2147483648, one above the maximum, because "-2147483648" is valid. Checking after
        // each digit also keeps the 64-bit value from overflowing on long input.
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Without a minus sign, 2147483648 ends here.
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t ReadIniInteger(const std::string& path, std::string_view section, std::string_view key,
                            std::int32_t fallback)
{
    const auto text = ReadFileStart(path, kMaxIniBytes);
    if (!text)
        return fallback;
    const auto lines = SplitLines(*text);
    const Found found = Locate(lines, section, key);
    if (!found.keyLine)
        return fallback;
    const std::string_view line = lines[*found.keyLine].text;
    // The value reaches to the end of the line, so "5 ; note" is no integer and gives the
    // fallback.
    const auto value = ParseIniInteger(Trim(line.substr(EqualsPosition(line, key) + 1)));
    return value.value_or(fallback);
}

// Three cases: the key's line is rewritten, a line is added to the section, or section and key are
// appended to the text.
std::string SetIniValue(const std::string& text, std::string_view section, std::string_view key,
                        std::string_view value)
{
    const auto lines = SplitLines(text);
    const Found found = Locate(lines, section, key);
    const std::string newLine = std::string(key) + "=" + std::string(value) + "\n";

    if (found.keyLine) {
        const Line& line = lines[*found.keyLine];
        const bool crlf = line.text.ends_with('\r');
        // Keeps everything up to the '=' and drops the old value with the blanks around it: "Key =
        // 5" set to 7 becomes "Key =7". The '\r' belongs to the line's text and must be put back;
        // the '\n' follows in the untouched remainder.
        std::string replaced = std::string(line.text.substr(0, EqualsPosition(line.text, key) + 1)) +
                               std::string(value) + (crlf ? "\r" : "");
        return text.substr(0, line.begin) + replaced + text.substr(line.begin + line.text.size());
    }
    if (found.sectionLine) {
        // When the section's last entry is also the last line, there is no line to insert before,
        // so the new one goes to the end of the text.
        const std::size_t at = found.insertAt < lines.size() ? lines[found.insertAt].begin : text.size();
        std::string before = text.substr(0, at);
        // Without this break the new key would be joined to a last line that has none.
        if (!before.empty() && before.back() != '\n')
            before += '\n';
        return before + newLine + text.substr(at);
    }
    std::string result = text;
    if (!result.empty() && result.back() != '\n')
        result += '\n';
    return result + "[" + std::string(section) + "]\n" + newLine;
}

void WriteIniInteger(const std::string& path, std::string_view section, std::string_view key,
                     std::int32_t value)
{
    // The links are resolved first, so that the checks and the replacement all concern the file
    // itself; error messages still name the path the caller gave.
    const auto target = FinalTarget(path);
    if (!target)
        CannotWrite(path);  // a loop of links has no file to write

    struct stat st {};
    // A missing file is no error: it counts as empty text and is created.
    const bool exists = ::stat(target->c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || ::access(target->c_str(), W_OK) != 0))
        CannotWrite(path);

    const std::string old = ReadFileStart(*target, kMaxIniBytes).value_or(std::string());
    // Also catches a file that has contents but couldn't be read: its text came back empty, and
    // writing now would leave just the one key in it.
    if (exists && static_cast<std::size_t>(st.st_size) != old.size())
        CannotWrite(path);  // over kMaxIniBytes (or growing meanwhile): left as it is
    const std::string text = SetIniValue(old, section, key, std::to_string(value));
    // SafeReplace gets the old text and status as well as the new text; a null status tells it
    // that no file was there.
    if (!SafeReplace(*target, old, text, exists ? &st : nullptr))
        CannotWrite(path);
}
