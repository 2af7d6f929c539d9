#include "TForm1.h"

#include "AccessibleControls.h"
#include "ApplicationEventPump.h"
#include "BitmapImage.h"
#include "CheckList.h"
#include "CollectFiles.h"
#include "ErrorBox.h"
#include "FileNameOrder.h"
#include "FolderDialog.h"
#include "FormRunChoices.h"
#include "FormRunProgress.h"
#include "GradientProgressBar.h"
#include "LedgerWatch.h"
#include "PageLayout.h"
#include "PixelShape.h"
#include "PreviewPicture.h"
#include "PrintRun.h"
#include "Printer.h"
#include "PrinterChoice.h"
#include "PrinterDialog.h"
#include "Settings.h"
#include "TiffLoader.h"
#include "WaitCursor.h"
#include "WindowFont.h"
#include "WorkRunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoopLocker>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <string>
#include <vector>

namespace {

template <class Control>
Control* Place(QWidget* form, const char* name, int left, int top, int width, int height)
{
    auto* control = new Control(form);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(left, top, width, height);
    return control;
}

QLabel* PlaceLabel(QWidget* form, const char* name, int left, int top, int width, int height,
                   const QString& text)
{
    auto* label = Place<QLabel>(form, name, left, top, width, height);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(text);
    return label;
}

// A caption that takes the size of its text, whatever font stands in for the designed one.
QLabel* PlaceCaption(QWidget* form, const char* name, int left, int top, const QString& text)
{
    auto* label = PlaceLabel(form, name, left, top, 0, 0, text);
    label->adjustSize();
    return label;
}

// A label drawn as a light box, for the folder and the printer.
QLabel* PlaceBox(QWidget* form, const char* name, int left, int top)
{
    auto* box = PlaceLabel(form, name, left, top, 521, 25, QString());
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Light));
    box->setPalette(palette);
    box->setAutoFillBackground(true);
    return box;
}

template <class Control>
Control* PlaceWithText(QWidget* form, const char* name, int left, int top, int width, int height,
                       const QString& text)
{
    auto* control = Place<Control>(form, name, left, top, width, height);
    control->setText(text);
    return control;
}

// The designed widths were measured in a narrower font than any installed here. A control
// whose caption needs more room grows to the right by just that much; its place, its
// height and the controls around it stay.
void WidenTo(QWidget* control, int width)
{
    if (width > control->width())
        control->resize(width, control->height());
}

QPushButton* PlaceButton(QWidget* form, const char* name, int left, int top, int width, int height,
                         const QString& text)
{
    auto* button = PlaceWithText<QPushButton>(form, name, left, top, width, height, text);
    // The caption needs its width inside the style's contents rectangle (the frame and
    // margins around it stay); the style's size hint would ask for 80 pixels regardless.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    WidenTo(button, button->width() - contents.width() + button->fontMetrics().horizontalAdvance(text));
    return button;
}

QCheckBox* PlaceSwitch(QWidget* form, const char* name, int left, int top, int width,
                       const QString& text)
{
    auto* box = PlaceWithText<QCheckBox>(form, name, left, top, width, 17, text);
    box->setChecked(true);
    // The style's size hint: the box, the spacing and the caption with its focus frame.
    WidenTo(box, box->sizeHint().width());
    return box;
}

}

TForm1::TForm1(Printer& printer, PrinterChoice& choice, WorkRunner& runner, std::string settingsPath,
               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      printer_(printer),
      choice_(choice),
      runner_(runner),
      settingsPath_(std::move(settingsPath))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Korvadel"));
    move(192, 114);
    setFixedSize(655, 448);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
    // Every control takes the window's font: 11 pixels high, scaled with the screen
    // (see WindowFont).
    setFont(WindowFont(11));

    InstallAccessibleControls();
    CreateControls();
    NameControls();
    WireHandlers();
    ledger_ = std::make_unique<LedgerWatch>(printer_, runner_, *JvCheckListBox1, *printerMessage_, *this, [this] {
        return !runGoing_ && !closed_ && !QApplication::activeModalWidget();
    });
    Button1->setFocus(Qt::OtherFocusReason);
    Run(&TForm1::FormCreate);
}

TForm1::~TForm1() = default;

void TForm1::CreateControls()
{
    Label1 = PlaceBox(this, "Label1", 24, 24);
    Image1 = Place<PreviewPicture>(this, "Image1", 304, 112, 273, 233);
    Label3 = PlaceCaption(this, "Label3", 24, 8, QStringLiteral("gewählter Ordner:"));
    Label4 = PlaceCaption(this, "Label4", 24, 56, QStringLiteral("Drucker:"));
    Label2 = PlaceBox(this, "Label2", 24, 72);
    JvSpecialProgress1 = Place<GradientProgressBar>(this, "JvSpecialProgress1", 40, 408, 553, 23);
    // In the gap between the printer line and the list; empty while no printer has a problem.
    printerMessage_ = PlaceLabel(this, "PrinterMessage", 24, 97, 521, 15, QString());

    Button1 = PlaceButton(this, "Button1", 560, 24, 57, 25, QStringLiteral("wählen"));
    JvCheckListBox1 = Place<CheckList>(this, "JvCheckListBox1", 24, 112, 257, 233);
    Button2 = PlaceButton(this, "Button2", 544, 368, 75, 25, QStringLiteral("Drucken"));
    Button3 = PlaceButton(this, "Button3", 560, 72, 57, 25, QStringLiteral("wählen"));
    CheckBox1 = PlaceSwitch(this, "CheckBox1", 32, 360, 273, QStringLiteral("Vorschau deaktivieren( Performance)"));
    CheckBox2 = PlaceSwitch(this, "CheckBox2", 32, 384, 273, QStringLiteral("Druck an Seite anpassen(Scalierung)"));
    CheckBox3 = PlaceSwitch(this, "CheckBox3", 304, 360, 97, QStringLiteral("Bilder zentrieren"));

    JvBrowseForFolderDialog1 = new FolderDialog(this);
    JvBrowseForFolderDialog1->setObjectName(QStringLiteral("JvBrowseForFolderDialog1"));
    PrintDialog1 = new PrinterDialog(this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));

    setTabOrder(Button1, JvCheckListBox1);
    setTabOrder(JvCheckListBox1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, CheckBox1);
    setTabOrder(CheckBox1, CheckBox2);
    setTabOrder(CheckBox2, CheckBox3);
}

void TForm1::NameControls()
{
    // Two buttons read "wählen"; a screen reader tells them apart by these names.
    Button1->setAccessibleName(QStringLiteral("Ordner wählen"));
    Button1->setAccessibleDescription(QStringLiteral("Öffnet die Ordnerwahl; die TIFF-Dateien des Ordners kommen in die Liste"));
    Button3->setAccessibleName(QStringLiteral("Drucker wählen"));
    Button3->setAccessibleDescription(QStringLiteral("Öffnet den Druckdialog"));
    Button2->setAccessibleDescription(QStringLiteral("Druckt jede angehakte Datei als eigenen Auftrag"));
    JvCheckListBox1->setAccessibleName(QStringLiteral("TIFF-Dateien"));
    JvCheckListBox1->setAccessibleDescription(
        QStringLiteral("Die Leertaste hakt die gewählte Datei an oder ab; angehakte Dateien werden gedruckt"));
    JvSpecialProgress1->setAccessibleName(QStringLiteral("Druckfortschritt"));
    printerMessage_->setAccessibleDescription(QStringLiteral("Meldung des Druckers"));
    LabelBox(Label3, Label1);
    LabelBox(Label4, Label2);
}

void TForm1::WireHandlers()
{
    // What the user starts waits while work holds the user's input, whichever way it
    // came (a screen reader's press, say), and then runs in the order it came.
    const auto wire = [this](auto* control, auto signal, void (TForm1::*handler)()) {
        connect(control, signal, this, [this, handler] {
            runner_.AfterHeldInput([form = QPointer<TForm1>(this), handler] {
                if (form)
                    form->Run(handler);
            });
        });
    };
    wire(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    wire(JvCheckListBox1, &CheckList::Click, &TForm1::JvCheckListBox1Click);
    wire(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    // A double-click on "Drucken" is one press: its second press comes a moment after
    // the first, when a short run may have ended already.
    Button2->installEventFilter(this);
    wire(Button3, &QPushButton::clicked, &TForm1::Button3Click);
    for (QPushButton* button : {Button1, Button2, Button3})
        PressByClick(button);
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        ToggleByClick(box);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Qt turns the second press of a double-click into this event; without the press
    // the button is not down, so its release clicks nothing either.
    if (watched == Button2 && event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QWidget::eventFilter(watched, event);
}

bool TForm1::Run(void (TForm1::*handler)())
{
    return RunGuarded(this, [this, handler] { (this->*handler)(); });
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    closed_ = false;
    // The focus frame shows from the start, not only after the first Tab: a user
    // without a mouse sees where the space bar acts. (Qt clears the flag on showing.)
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // Escape stops the print run after the page going out. Held while a file is decoded
    // or a page drawn, it comes when that is done, as every key does.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && runGoing_) {
        RequestStop();
        return;
    }
    // Return and Enter press the focused button, as the space bar does; Qt's buttons
    // take them only in dialogs.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && button && button->isEnabled()) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A print run going on stops after the page going out, and the program ends then.
    if (runGoing_)
        RequestStop();
    closed_ = true;
    // A settings file that cannot be written is reported, but never keeps the user
    // from closing the window.
    Run(&TForm1::FormClose);
    event->accept();
}

void TForm1::RequestStop()
{
    ++stopRequests_;
    if (runGoing_)
        runGoing_->Stop();
}

void TForm1::Button1Click()
{
    if (!JvBrowseForFolderDialog1->Execute())
        return;
    Label1->setText(JvBrowseForFolderDialog1->Directory());
    JvCheckListBox1->clear();
    ledger_->Clear();
    // The folder from the dialog is text; the file names stay the bytes the folder holds.
    const std::string folder = QFile::encodeName(Label1->text() + QLatin1Char('/')).toStdString();
    // Reading a folder of thousands of files takes a while, off the window's thread; the
    // files are listed in name order, as a file manager shows them.
    std::vector<std::string> files;
    WaitCursor busy;
    runner_.Run(
        [&] {
            CollectFiles(files, folder, "*.tif", false);
            SortByFileName(files);
        },
        WhileWorking::HoldUserInput);
    JvCheckListBox1->AddPaths(files);
}

void TForm1::JvCheckListBox1Click()
{
    if (CheckBox1->isChecked())
        return;
    const int index = JvCheckListBox1->ItemIndex();
    if (index < 0 || JvCheckListBox1->Path(index).empty())
        return;
    const std::string fileName = JvCheckListBox1->Path(index);
    const QString shownName = QFileInfo(JvCheckListBox1->item(index)->text()).fileName();
    const QSize area = Image1->size();
    const qreal pixelRatio = Image1->devicePixelRatioF();
    WaitCursor busy;
    QImage picture;
    QSize shown;
    QImage fitted;
    runner_.Run(
        [&] {
            TBitmap bitmap;
            LoadTiffBitmap(fileName, bitmap);
            // Shown in the shape its file gives its pixels, as it prints.
            const ShapedSize shaped = ShapedSizeOf(bitmap);
            // The picture takes the decoded pixels over instead of copying them.
            picture = BitmapImageOwning(std::move(bitmap));
            shown = QSize(int(shaped.width), int(shaped.height));
            fitted = PreviewPicture::FitToArea(picture, shown, area, pixelRatio);
        },
        WhileWorking::HoldUserInput);
    Image1->SetPicture(picture, shown, fitted);
    Image1->SetShownName(shownName);
}

void TForm1::Button2Click()
{
    // One run at a time. The run lets events through between files and while a page is
    // handed over; a press of "Drucken" then (a click, a key, a screen reader's press)
    // leaves the run going as it was.
    if (runGoing_)
        return;
    // The page layout as the switches stand at each question: "Druck an Seite anpassen",
    // "Bilder zentrieren".
    FormRunChoices choices(
        *JvCheckListBox1, [this] { return PageLayout(CheckBox2->isChecked(), CheckBox3->isChecked()); }, *Label2);
    FormRunProgress progress(*JvSpecialProgress1);
    const int stopsBefore = stopRequests_;
    ApplicationEventPump events([this, stopsBefore] { return stopRequests_ != stopsBefore; });
    const PrintRunOutcome outcome = [&] {
        // The run going on; the program does not end meanwhile, even once its window
        // is closed: a login the print server asks for stays until answered, and the
        // page going out is handed over. It ends when the run has stopped.
        struct Going {
            ApplicationEventPump*& going;
            QEventLoopLocker programKeptRunning;
            Going(ApplicationEventPump*& g, ApplicationEventPump& pump) : going(g) { going = &pump; }
            ~Going() { going = nullptr; }
        } going(runGoing_, events);
        // The list's marks show what became of the run's jobs, however the run ends.
        struct Followed {
            LedgerWatch& ledger;
            explicit Followed(LedgerWatch& l) : ledger(l) { ledger.RunBegins(); }
            ~Followed() { ledger.RunEnded(); }
        } followed(*ledger_);
        return PrintCheckedFiles({choices, progress, events}, printer_, runner_, &ledger_->Ledger());
    }();
    if (outcome.stopped && !closed_)
        ShowInformationBox(this, RunStoppedMessage(outcome));
}

void TForm1::Button3Click()
{
    printer_.PrinterIndex();  // with no printer listed: the error, and no dialog
    if (!PrintDialog1->Execute(choice_))
        return;
    choice_.AdoptDialogChoice(PrintDialog1->TakeChoice());  // refused while a document is open
    Label2->setText(QString::fromStdString(PrinterLineOf(printer_)));
}

void TForm1::FormCreate()
{
    Label2->setText(QString::fromStdString(LoadSettings(printer_, settingsPath_)));
}

void TForm1::FormClose()
{
    SaveSettings(printer_, settingsPath_);
}
