#pragma once
#include "OffWindowThread.h"

#include <QWidget>

#include <memory>
#include <string>

class FolderDialog;
class CheckList;
class GradientProgressBar;
class QCheckBox;
class QLabel;
class QPushButton;
class PreviewPicture;
class PrinterDialog;
class CupsPrinter;

// The program's one window: the folder, the file list with its preview, the printer
// and the print options. Every handler runs inside the error box's guard.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The window on printer, remembering it in the settings file at settingsPath.
    TForm1(CupsPrinter& printer, std::string settingsPath, QWidget* parent = nullptr);
    // The window on a printer object of its own, with the program's Settings.ini
    // (beside the executable, or the user's own for an installed copy).
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QLabel* Label1;
    QPushButton* Button1;
    CheckList* JvCheckListBox1;
    FolderDialog* JvBrowseForFolderDialog1;
    PreviewPicture* Image1;
    QPushButton* Button2;
    QPushButton* Button3;
    PrinterDialog* PrintDialog1;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    GradientProgressBar* JvSpecialProgress1;
    QCheckBox* CheckBox3;

public slots:
    void Button1Click();
    void JvCheckListBox1Click();
    void Button2Click();
    void Button3Click();
    void FormCreate();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TForm1(std::unique_ptr<CupsPrinter> ownPrinter, CupsPrinter* printer, std::string settingsPath, QWidget* parent);
    void CreateControls();
    // Names and descriptions for assistive technology; no caption changes.
    void NameControls();
    void WireHandlers();
    // Runs one handler behind the error box; false when it ended with an exception.
    bool Run(void (TForm1::*handler)());

    OffWindowThread offThread_;  // decoding, drawing and sending wait here
    std::unique_ptr<CupsPrinter> ownPrinter_;
    CupsPrinter& printer_;
    std::string settingsPath_;
};
