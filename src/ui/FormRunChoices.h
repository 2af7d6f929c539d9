#pragma once
// What a print run reads of the window: the file list, the page layout its switches ask
// for and the printer line, read from the controls as they are at each question.
#include "PrintRunWindow.h"

#include <functional>
#include <utility>

class CheckList;
class QLabel;

class FormRunChoices : public PrintRunChoices {
public:
    // layout reads the window's switches as they stand when it is called.
    FormRunChoices(CheckList& files, std::function<PageLayout()> layout, QLabel& printerLine)
        : files_(files), layout_(std::move(layout)), printerLine_(printerLine)
    {
    }

    int EntryCount() override;
    bool Checked(int index) override;
    std::string Entry(int index) override;
    PageLayout Layout() override;
    std::string PrinterLine() override;

private:
    CheckList& files_;
    std::function<PageLayout()> layout_;
    QLabel& printerLine_;
};
