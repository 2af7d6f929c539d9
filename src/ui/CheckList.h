#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QListWidget>

#include "JobLedger.h"

#include <optional>
#include <string>
#include <vector>

class QAction;

// The file list: one entry per line with a check box, one selected entry at a time,
// kept in the order added. Each entry holds a file's path as bytes, exactly as the file
// system gave it, and shows it as text: valid UTF-8 as it is, every invalid byte
// sequence as the replacement character, as file managers show such names.
//
// Click() fires when the user selects with the mouse or the keyboard:
// - a mouse press on an entry selects it and fires, also when it lands on the check
//   box and toggles the mark;
// - the arrow keys, Page Up/Down, Home and End fire when they move the selection;
// - a printable key (type-ahead: the first entry whose text starts with the letters
//   typed less than half a second apart) and Backspace (back to the first entry)
//   always fire, even when the selection stays where it was.
// Toggling the selected entry's mark with the space bar fires nothing.
//
// Marks of many entries at once: Ctrl+A ticks every entry, Ctrl+Shift+A unticks every
// entry, and the context menu (right button, the Menu key, Shift+F10) offers both and
// the inversion. They fire nothing and leave the selection and the scroll position
// alone; assistive technology learns the new state of the current entry. The menu's
// "Nicht Gedruckte markieren" ticks exactly the entries of the last print run that were
// ticked and did not print, and unticks all others.
//
// Each entry may show the state of its file's last print job after its text, as a small
// mark (SetJobStatus); assistive technology reads the state as the entry's description.
// Entries added to an empty list show none.
// Counting, reading the shown text and clearing are QListWidget's own.
class CheckList : public QListWidget {
    Q_OBJECT
public:
    explicit CheckList(QWidget* parent = nullptr);

    // Path and Checked throw Exception("Listenindex überschreitet das Maximum
    // (<index>)") for an index outside 0..count()-1.

    // The entry's path as bytes, for opening the file.
    std::string Path(int index) const;
    bool Checked(int index) const;
    // The selected entry, -1 when none is.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // Appends an unchecked entry for each path, in order, as one insertion: a folder of
    // twenty thousand files is listed in a few tens of milliseconds.
    void AddPaths(const std::vector<std::string>& paths);

    // The marks of every entry: all ticked, none ticked, or each one turned over.
    void CheckAll();
    void UncheckAll();
    void InvertChecks();
    void CheckNotPrinted();

    // The state of the entry's last job (none: no mark), and whether the entry was
    // ticked in the last run and did not print.
    void SetJobStatus(int index, const std::optional<JobStatus>& status, bool notPrinted);

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Without a current entry, which shows the focus itself, the focus is shown round
    // the whole list.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend struct CheckListInternals;  // the tests' hooks (CheckListInternals.h)

    QAction* AddMarkAction(const QString& text, const QList<QKeySequence>& keys, void (CheckList::*marks)());
    // Sets every entry's mark to what mark gives for its current one, in one change.
    template <class Mark>
    void SetAllMarks(Mark mark);
    void ShowMarkMenu(const QPoint& globalPos);
    // Width of text as the delegate draws it, from the advances of its characters (kept
    // per character): measuring every text whole would take a quarter of a second for
    // twenty thousand entries. Kerning only ever makes the drawn text narrower.
    int TextWidthOf(const QString& text);
    void MeasureAll();

    QListWidgetItem* CheckedItem(int index) const;
    void Toggle(QListWidgetItem* entry);
    void TypeAhead(const QString& text);

    QString typed_;
    QElapsedTimer sinceLastLetter_;
    QAction* checkAll_;
    QAction* uncheckAll_;
    QAction* invert_;
    QAction* checkNotPrinted_;
    // The keyboard's Menu key brings a context menu event before its key press on some
    // platforms and only the key press on others: one press opens one menu.
    bool menuFromKeyboard_ = false;
    int textWidth_ = 0;
    QHash<char16_t, qreal> advances_;
};
