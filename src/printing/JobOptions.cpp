#include "JobOptions.h"

#include "PrinterCupsOptions.h"

#include <QPageLayout>
#include <QPrinter>
#include <QStringList>

#include <algorithm>

JobOptionList JobOptions(const QPrinter& device)
{
    JobOptionList options;
    const QPageLayout layout = device.pageLayout();
    options.emplace_back("media", layout.pageSize().key().toStdString());

    const int copies = device.copyCount();
    if (copies > 1) {
        options.emplace_back("copies", std::to_string(copies));
        if (device.collateCopies())
            options.emplace_back("Collate", "True");
    }

    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (device.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (!portrait)
        options.emplace_back("landscape", "");

    // Every job is one page: "even" pages or pages from 2 on would print nothing (CUPS
    // reports such a job completed), and n-up would shrink the page to a part of the
    // sheet. The job gets number-up=1 instead when it is handed over.
    const QStringList dialogOptions = CupsOptionsOf(device);
    for (qsizetype i = 0; i + 1 < dialogOptions.size(); i += 2) {
        const QString& name = dialogOptions[i];
        if (name == u"page-set" || name == u"page-ranges" || (name == u"number-up" && dialogOptions[i + 1] != u"1"))
            continue;
        options.emplace_back(name.toStdString(), dialogOptions[i + 1].toStdString());
    }
    return options;
}

bool SetsOption(const JobOptionList& options, const std::string& name)
{
    return std::any_of(options.begin(), options.end(), [&](const auto& option) { return option.first == name; });
}

bool IsPrintReady(const JobOptionList& options)
{
    // Each option with the value that changes nothing on a one-page document (empty:
    // any value). Anything else, a driver's own option too, goes the usual way.
    static const std::pair<const char*, const char*> kNeutral[] = {
        {"media", ""},         {"sides", ""},           {"Collate", ""},      {"copies", "1"},
        {"page-set", "all"},   {"number-up", "1"},      {"number-up-layout", ""},
        {"job-priority", ""},  {"job-hold-until", ""},  {"job-billing", ""},  {"job-sheets", ""},
    };
    // Every entry has to match, so an empty list passes and a repeated name is judged each time:
    // copies=1 passes, copies=2 fails, and so does landscape, which the table does not name.
    return std::all_of(options.begin(), options.end(), [](const auto& option) {
        return std::any_of(std::begin(kNeutral), std::end(kNeutral), [&](const auto& neutral) {
            return option.first == neutral.first && (*neutral.second == '\0' || option.second == neutral.second);
        });
    });
}
