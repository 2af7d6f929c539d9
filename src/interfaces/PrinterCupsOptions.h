#pragma once
// The extra CUPS options of a QPrinter (the printer's own options, job options, page
// sets, n-up) as Qt's CUPS print engine and print dialog keep them: a QStringList of
// alternating names and values. Every read and write of them goes through here.
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

namespace printer_cups_options {
// Qt's private key for them (PPK_CupsOptions), the one value of Qt's not in its API.
inline constexpr auto kProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);
}  // namespace printer_cups_options

inline QStringList CupsOptionsOf(const QPrinter& device)
{
    return device.printEngine()->property(printer_cups_options::kProperty).toStringList();
}

inline void SetCupsOptions(QPrinter& device, const QStringList& options)
{
    device.printEngine()->setProperty(printer_cups_options::kProperty, options);
}
