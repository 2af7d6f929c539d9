#pragma once
// What a print run reads of the window: the file list, the two switches and the
// printer line, read from the controls as they are at each question.
#include "PrintRunWindow.h"

class CheckList;
class QCheckBox;
class QLabel;

class FormRunChoices : public PrintRunChoices {
public:
    FormRunChoices(CheckList& files, QCheckBox& fitToPage, QCheckBox& centerImages, QLabel& printerLine)
        : files_(files), fitToPage_(fitToPage), centerImages_(centerImages), printerLine_(printerLine)
    {
    }

    int EntryCount() override;
    bool Checked(int index) override;
    std::string Entry(int index) override;
    bool FitToPage() override;
    bool CenterImages() override;
    std::string PrinterLine() override;

private:
    CheckList& files_;
    QCheckBox& fitToPage_;
    QCheckBox& centerImages_;
    QLabel& printerLine_;
};
