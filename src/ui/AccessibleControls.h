#pragma once
// What assistive technology (a screen reader, through AT-SPI) learns about the window's
// own controls beyond Qt's defaults: the progress bar as a progress bar with its value,
// the preview as a picture, the folder and printer boxes tied to their captions, and
// presses of the buttons and switches that wait as the user's own clicks do.

class QCheckBox;
class QLabel;
class QPushButton;

// Installs the interfaces of the program's controls with Qt's accessibility. Call after
// the application object exists and before the controls are made; calling it again
// does nothing.
void InstallAccessibleControls();

// Tells assistive technology that caption labels box (a label showing a value, which
// QLabel's buddy, meant for focusable controls, cannot do): the box reads as labelled
// by the caption, the caption as the label of the box.
void LabelBox(QLabel* caption, QLabel* box);

// A screen reader's toggle or press of box is a click of the box a moment later, as
// Qt's press of a button is: it waits wherever the user's own click waits, and every
// press clicks once, in the order they came (AssistivePress).
void ToggleByClick(QCheckBox* box);

// The same for a screen reader's press of button.
void PressByClick(QPushButton* button);
