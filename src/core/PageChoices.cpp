/*
 * Snapshots the current print settings; center counts only together with fit.
 */
#include "PageChoices.h"

PageChoices ReadPageChoices(PrintRunChoices& list)
{
    PageChoices choices;
    choices.printerLine = list.PrinterLine();
    choices.fit = list.FitToPage();
    choices.center = choices.fit && list.CenterImages();
    return choices;
}
