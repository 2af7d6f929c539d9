#pragma once
// What Qt's printer properties (the print dialog's Properties) show for the printer
// object's settings: Qt's own would show the printer's defaults, and apply them even
// with Properties never opened.
class QPrinter;
class QWidget;

// Sets properties (Qt's printer properties for the printer of settings) to show the
// paper, job options and printer options of settings; settings no dialog has set yet
// hold no options, and the printer's defaults stay shown. True when one of the boxes of
// the printer's own options is the colour mode as Qt reads it: a colour model with a
// "Gray" choice (Qt sets colour for any other).
bool ShowInPrinterProperties(QWidget& properties, const QPrinter& settings);
