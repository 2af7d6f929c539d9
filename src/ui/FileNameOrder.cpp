#include "FileNameOrder.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <numeric>
#include <string_view>

namespace {

std::string_view FileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

QCollator NameCollator()
{
    QLocale locale;
    // The C locale has no collation rules (Qt then compares code units, ignoring the
    // numeric mode): take the language-neutral ones, which English uses unchanged.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    collator.setIgnorePunctuation(false);
    return collator;
}

}  // namespace

void SortByFileName(std::vector<std::string>& paths)
{
    if (paths.size() < 2)
        return;
    // One sort key per name, made once: comparing keys is a plain byte comparison,
    // where comparing names would run the collation again for every pair.
    const QCollator collator = NameCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(paths.size());
    for (const std::string& path : paths) {
        const std::string_view name = FileNameOf(path);
        keys.push_back(collator.sortKey(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
    }
    std::vector<std::size_t> order(paths.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int byKey = keys[a].compare(keys[b]);
        if (byKey != 0)
            return byKey < 0;
        return FileNameOf(paths[a]) < FileNameOf(paths[b]);
    });
    std::vector<std::string> sorted;
    sorted.reserve(paths.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(paths[i]));
    paths = std::move(sorted);
}
