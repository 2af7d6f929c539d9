#pragma once
// What assistive technology (a screen reader, through AT-SPI) learns about the window's
// own controls beyond Qt's defaults: the progress bar as a progress bar with its value,
// the preview as a picture, and the folder and printer boxes tied to their captions.

class QCheckBox;
class QLabel;

// Installs the interfaces of the program's controls with Qt's accessibility. Call after
// the application object exists and before the controls are made; calling it again
// does nothing.
void InstallAccessibleControls();

// Tells assistive technology that caption labels box (a label showing a value, which
// QLabel's buddy, meant for focusable controls, cannot do): the box reads as labelled
// by the caption, the caption as the label of the box.
void LabelBox(QLabel* caption, QLabel* box);

// A screen reader's toggle of box goes through the box's click, as its press does, so
// that it waits wherever a click of the user waits.
void ToggleByClick(QCheckBox* box);
