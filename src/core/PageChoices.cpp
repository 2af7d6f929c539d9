/*
 * Pairs printer line and layout for comparison with a later reading.
 */
#include "PageChoices.h"

PageChoices ReadPageChoices(PrintRunChoices& list)
{
    PageChoices choices;
    choices.printerLine = list.PrinterLine();
    choices.layout = list.Layout();
    return choices;
}
