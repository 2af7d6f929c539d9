#include "PrinterDevice.h"

#include "DestinationQueries.h"
#include "DeviceSettings.h"
#include "JobOptions.h"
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
    ForgetResolutions();
}

void PrinterDevice::SwitchTo(const std::string& destination)
{
    Settings().setPrinterName(QString::fromStdString(destination));
    ForgetResolutions();
}

void PrinterDevice::Adopt(std::unique_ptr<QPrinter> settings)
{
    device_ = std::move(settings);
    ForgetResolutions();
}

QPrinter& PrinterDevice::Settings()
{
    if (!device_)
        device_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *device_;
}

void PrinterDevice::ForgetResolutions()
{
    resolutions_.reset();
    ++changes_;
}

int PrinterDevice::Resolution(const std::string& destination)
{
    // The options are read every time: they may have changed through the settings held.
    const JobOptionList options = JobOptions(Settings());
    if (!resolutions_) {
        // Asked as the window's thread talks to the scheduler, as a job is handed over.
        const CupsClientSettings client = ThisThreadsCupsSettings();
        const unsigned changes = changes_;
        DestinationResolutions asked;
        runner_.Run(
            [&] {
                AskLoginsThrough(runner_, client);
                asked = DestinationResolutionsOf(destination);
            },
            WhileWorking::HoldUserInput);
        // Another printer chosen meanwhile (while a login was asked for) is asked for
        // itself: the answer is only destination's.
        if (changes != changes_)
            return LayoutResolution(options, asked);
        resolutions_ = std::move(asked);
    }
    const int dpi = LayoutResolution(options, *resolutions_);
    if (Settings().resolution() != dpi)
        Settings().setResolution(dpi);
    return dpi;
}

Rect PrinterDevice::Printable(const std::string& destination)
{
    const int dpi = Resolution(destination);
    return PrintableArea(Settings().pageLayout(), dpi);
}
