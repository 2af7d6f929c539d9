#include "JobOptions.h"

#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

namespace {
// Where Qt's CUPS print engine and print dialog keep the extra CUPS options, as a
// QStringList of alternating names and values.
constexpr auto kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);
}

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

    const QStringList dialogOptions = device.printEngine()->property(kCupsOptionsProperty).toStringList();
    for (qsizetype i = 0; i + 1 < dialogOptions.size(); i += 2)
        options.emplace_back(dialogOptions[i].toStdString(), dialogOptions[i + 1].toStdString());
    return options;
}
