#pragma once
#include <QWidget>

class JvBrowseForFolderDialog;
class JvCheckListBox;
class JvSpecialProgress;
class QCheckBox;
class QLabel;
class QPrintDialog;
class QPushButton;
class TImage;

// The program's one window: the folder, the file list with its preview, the printer
// and the print options. Every handler runs inside the error box's guard.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* Button1;
    JvCheckListBox* JvCheckListBox1;
    JvBrowseForFolderDialog* JvBrowseForFolderDialog1;
    TImage* Image1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPrintDialog* PrintDialog1 = nullptr;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    JvSpecialProgress* JvSpecialProgress1;
    QCheckBox* CheckBox3;

public slots:
    void Button1Click();
    void JvCheckListBox1Click();
    void Button2Click();
    void Button3Click();
    void FormCreate();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void WireHandlers();
    // Runs one handler behind the error box; false when it ended with an exception.
    bool Run(void (TForm1::*handler)());
};
