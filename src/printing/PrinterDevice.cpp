#include "PrinterDevice.h"

#include "DestinationQueries.h"
#include "DeviceSettings.h"
#include "LoginPrompt.h"
#include "PrintableArea.h"

#include <QPrinter>
#include <QPrinterInfo>

PrinterDevice::PrinterDevice(WorkRunner& runner) : runner_(runner) {}
PrinterDevice::~PrinterDevice() = default;

void PrinterDevice::UseDefaultsOf(const std::string& destination)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(destination));
    auto device = DeviceOn(info);
    // Qt's margins are not used: they only ever grow when the printer changes, and they
    // do not turn with the paper. The printable area comes from PrintableArea.
    device->setFullPage(true);
    if (!info.isNull())
        device->setPageSize(info.defaultPageSize());
    device_ = std::move(device);
    resolution_ = 0;
}

void PrinterDevice::SwitchTo(const std::string& destination)
{
    Settings().setPrinterName(QString::fromStdString(destination));
    resolution_ = 0;
}

void PrinterDevice::Adopt(std::unique_ptr<QPrinter> settings)
{
    device_ = std::move(settings);
    resolution_ = 0;
}

QPrinter& PrinterDevice::Settings()
{
    if (!device_)
        device_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *device_;
}

int PrinterDevice::Resolution(const std::string& destination)
{
    if (resolution_ == 0) {
        // Asked as the window's thread talks to the scheduler, as a job is handed over.
        const CupsClientSettings client = ThisThreadsCupsSettings();
        int dpi = 0;
        runner_.Run(
            [&] {
                AskLoginsThrough(runner_, client);
                dpi = DestinationResolution(destination);
            },
            WhileWorking::HoldUserInput);
        Settings().setResolution(dpi);
        resolution_ = dpi;
    }
    return resolution_;
}

Rect PrinterDevice::Printable(const std::string& destination)
{
    const int dpi = Resolution(destination);
    return PrintableArea(Settings().pageLayout(), dpi);
}
