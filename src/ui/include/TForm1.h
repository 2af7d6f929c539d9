#pragma once
#include <QWidget>

#include <memory>
#include <string>

class ApplicationEventPump;
class FolderDialog;
class CheckList;
class GradientProgressBar;
class LedgerWatch;
class QCheckBox;
class QLabel;
class QPushButton;
class PreviewPicture;
class PrinterDialog;
class Printer;
class PrinterChoice;
class WorkRunner;

// The program's one window: the folder, the file list with its preview, the printer
// and the print options. Every handler runs inside the error box's guard, once no work
// holds the user's input (WorkRunner::AfterHeldInput), in the order the user started them.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The window on a printer object (choice: the same object, as the print dialog
    // works with it), remembering the printer in the settings file at settingsPath;
    // long work runs through runner, which the printer object uses too.
    TForm1(Printer& printer, PrinterChoice& choice, WorkRunner& runner, std::string settingsPath,
           QWidget* parent = nullptr);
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    // Names and descriptions for assistive technology; no caption changes.
    void NameControls();
    void WireHandlers();
    // Runs one handler behind the error box; false when it ended with an exception.
    bool Run(void (TForm1::*handler)());

    // Escape or closing the window: the run going on stops, and what it makes ahead is
    // given up at once.
    void RequestStop();

    // The print run going on (null: none), as it lets the window handle its events:
    // Escape and closing the window stop it, and "Drucken" starts no other run meanwhile.
    ApplicationEventPump* runGoing_ = nullptr;
    // Asks of the user to stop the run going on; a run stops when this has changed
    // since it began.
    int stopRequests_ = 0;
    // The window was closed: a stopped run ends without a box.
    bool closed_ = false;
    // The printers' problems while a job of the runs waits for them, under the printer.
    QLabel* printerMessage_ = nullptr;
    // What became of the runs' jobs: the list's marks, the problems, the word at the end.
    std::unique_ptr<LedgerWatch> ledger_;
    Printer& printer_;
    PrinterChoice& choice_;
    WorkRunner& runner_;  // decoding, drawing and sending wait here
    std::string settingsPath_;
};
