// The printer object's side of the print dialog: the settings it shows and the choice
// made there taken over.
#include "CupsPrinter.h"

#include "DestinationQueries.h"
#include "DeviceSettings.h"
#include "PrinterDevice.h"
#include "PrinterList.h"

#include <QPrinter>

std::unique_ptr<QPrinter> CupsPrinter::DialogSettings()
{
    return CopyDeviceSettings(Device());
}

void CupsPrinter::AdoptDialogChoice(std::unique_ptr<QPrinter> choice)
{
    CheckNotPrinting();
    list_->Captions();
    if (!choice)
        return;
    const std::string name = choice->printerName().toStdString();
    if (name.empty())
        return;
    int index = list_->Find(name);
    if (index < 0)
        index = list_->Append(name, name + " an " + DestinationDeviceUri(name));
    device_->Adopt(std::move(choice));
    index_ = index;
}
