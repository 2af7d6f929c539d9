/*
 * Shows file paths as a list with tick boxes, and keeps path bytes, tick, job mark and not-printed
 * flag in each entry's data roles. AddPaths fills it; the mark actions, the mouse and the space
 * bar change ticks; SetJobStatus records how a job went, and CheckNotPrinted later ticks entries
 * from that record. Changes that touch many values mute the model and then send one notice, which
 * keeps long lists quick. The selected row is what callers see as the item index, and Qt's current
 * row may differ from it. Click is emitted after the user has acted, so its receivers see the new
 * state.
 */
#include "CheckList.h"

#include "CheckListDelegate.h"
#include "Exception.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace {
// Where an entry keeps its path's bytes.
constexpr int PathRole = Qt::UserRole;
// The short mark of an entry's last job, drawn after its text.
constexpr int MarkRole = CheckListDelegate::MarkRole;
// Ticked in the last run, and not printed.
constexpr int NotPrintedRole = Qt::UserRole + 2;
// Letters typed closer together than this extend the text searched for.
constexpr qint64 TypeAheadMilliseconds = 500;
// Entries are selectable and, for assistive technology, checkable: it reads their marks.
// Qt's own toggling never runs (the delegate takes no events; the list handles the
// mouse and the keys itself).
constexpr Qt::ItemFlags EntryFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}

CheckList::CheckList(QWidget* parent)
    : QListWidget(parent)
{
    // The view does not own its delegate, so the list is its parent. Other methods cast
    // itemDelegate() to CheckListDelegate unchecked, so no other kind may be set.
    setItemDelegate(new CheckListDelegate(this));
    // Every entry is as high and as wide as the others, so laying out a long list costs
    // nothing per entry.
    setUniformItemSizes(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // The order of these four calls is the order of the context menu, which shows the list's
    // actions as they were added.
    checkAll_ = AddMarkAction(QStringLiteral("Alle markieren"), {QKeySequence(Qt::CTRL | Qt::Key_A)},
                              &CheckList::CheckAll);
    uncheckAll_ = AddMarkAction(QStringLiteral("Keine markieren"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
                                &CheckList::UncheckAll);
    invert_ = AddMarkAction(QStringLiteral("Markierung umkehren"), {}, &CheckList::InvertChecks);
    checkNotPrinted_ = AddMarkAction(QStringLiteral("Nicht Gedruckte markieren"), {}, &CheckList::CheckNotPrinted);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows must stay where they were inserted: AddPaths writes the path bytes by row number, and
    // callers address entries by index.
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Long paths are not shortened with dots; the view scrolls sideways by pixels to reach their
    // ends.
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);
}

// "Checked" here means the index is range-checked, not that the entry is ticked. With three
// entries, 0 to 2 pass and 3 or -1 throws, so callers may use the result without a null test.
QListWidgetItem* CheckList::CheckedItem(int index) const
{
    if (index < 0 || index >= count())
        throw Exception("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
    return item(index);
}

std::string CheckList::Path(int index) const
{
    // Read from the stored bytes, not from the text: decoding replaces bytes that are not valid
    // UTF-8, and such a path could not be recovered from what is displayed.
    return CheckedItem(index)->data(PathRole).toByteArray().toStdString();
}

bool CheckList::Checked(int index) const
{
    return CheckedItem(index)->checkState() == Qt::Checked;
}

// Goes by the selection, not by Qt's current row, which can remain after the selection is cleared.
// Returns -1 when nothing is selected.
int CheckList::ItemIndex() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void CheckList::SetItemIndex(int index)
{
    // Unlike CheckedItem, an index out of range is no error here: -1, for example, means "select
    // nothing". Clearing the selection leaves the current row as it was.
    if (index < 0 || index >= count())
        clearSelection();
    else
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void CheckList::AddPaths(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(paths.size()));
    int widest = textWidth_;
    for (const std::string& path : paths) {
        texts.push_back(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
        widest = std::max(widest, TextWidthOf(texts.back()));
    }
    // One insertion for all of them; their paths and marks are set before any view or
    // assistive technology has seen the new entries, so that needs no notice per entry.
    const int first = count();
    // Entries put into an empty list have no job marks yet, so the room kept for marks is given
    // back.
    if (first == 0)
        static_cast<CheckListDelegate*>(itemDelegate())->SetMarkRoom(0);
    insertItems(first, texts);
    {
        // The blocker must end before the dataChanged below: that signal comes from the same model
        // and would be muted too.
        const QSignalBlocker quiet(model());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            QListWidgetItem* entry = item(first + static_cast<int>(i));
            entry->setData(PathRole, QByteArray::fromStdString(paths[i]));
            entry->setFlags(EntryFlags);
            entry->setCheckState(Qt::Unchecked);
        }
    }
    emit model()->dataChanged(model()->index(first, 0), model()->index(count() - 1, 0));
    // The width can only grow here. With 300 known, new texts of 250 and 340 make it 340 and lay
    // the list out again; a widest of 280 changes nothing.
    if (widest != textWidth_) {
        textWidth_ = widest;
        static_cast<CheckListDelegate*>(itemDelegate())->SetTextWidth(textWidth_);
        scheduleDelayedItemsLayout();
    }
}

// Adds up the advances of single characters, each measured once per font and then taken from
// advances_. Three characters of 6.4 and a blank of 3.2 give 22.4, so 22; rounding each one first
// would give 21.
int CheckList::TextWidthOf(const QString& text)
{
    // Fractional advances, summed and rounded once, as the text is laid out whole.
    const QFontMetricsF metrics(font());
    const auto advance = [&](QChar c) {
        auto known = advances_.constFind(c.unicode());
        if (known == advances_.constEnd())
            known = advances_.insert(c.unicode(), metrics.horizontalAdvance(c));
        return *known;
    };
    qreal width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character outside the basic plane takes two UTF-16 units, which have no meaningful
        // width apart. The pair is measured together, past the cache, whose key is a single unit.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            width += metrics.horizontalAdvance(text.mid(i, 2));
            ++i;
            continue;
        }
        width += advance(c);
    }
    // The blank after the text.
    return qRound(width + advance(QLatin1Char(' ')));
}

void CheckList::MeasureAll()
{
    // The cached advances belong to the previous font. The width restarts at zero because the new
    // font may be narrower.
    advances_.clear();
    textWidth_ = 0;
    for (int i = 0; i < count(); ++i)
        textWidth_ = std::max(textWidth_, TextWidthOf(item(i)->text()));
    static_cast<CheckListDelegate*>(itemDelegate())->SetTextWidth(textWidth_);
    scheduleDelayedItemsLayout();
}

QAction* CheckList::AddMarkAction(const QString& text, const QList<QKeySequence>& keys, void (CheckList::*marks)())
{
    auto* action = new QAction(text, this);
    action->setShortcuts(keys);
    // Only while the list has the focus, and shown in the menu.
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
    connect(action, &QAction::triggered, this, marks);
    // Adding the action to the list makes its shortcut work there and puts it among the actions
    // ShowMarkMenu offers.
    addAction(action);
    return action;
}

template <class Mark>
void CheckList::SetAllMarks(Mark mark)
{
    // An empty list has no last row: count() - 1 would be -1 and the notice below would carry
    // invalid indexes.
    if (count() == 0)
        return;
    {
        const QSignalBlocker quiet(model());
        for (int i = 0; i < count(); ++i) {
            QListWidgetItem* entry = item(i);
            // The mark is asked before the entry's tick is overwritten, which lets InvertChecks
            // work from the old state.
            entry->setCheckState(mark(entry) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // One notice for all entries: the view repaints them.
    emit model()->dataChanged(model()->index(0, 0), model()->index(count() - 1, 0), {Qt::CheckStateRole});
    // A screen reader speaks the entry it is on.
    const QModelIndex current = currentIndex();
    if (QAccessible::isActive() && current.isValid()) {
        if (QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this)) {
            if (QAccessibleTableInterface* table = list->tableInterface()) {
                if (QAccessibleInterface* cell = table->cellAt(current.row(), 0)) {
                    QAccessible::State changed;
                    // This flag says that the checked state has changed, not that the entry is now
                    // ticked; the reader asks the cell for its value.
                    changed.checked = true;
                    QAccessibleStateChangeEvent event(cell, changed);
                    QAccessible::updateAccessibility(&event);
                }
            }
        }
    }
}

void CheckList::CheckAll()
{
    SetAllMarks([](const QListWidgetItem*) { return true; });
}

void CheckList::UncheckAll()
{
    SetAllMarks([](const QListWidgetItem*) { return false; });
}

void CheckList::InvertChecks()
{
    SetAllMarks([](const QListWidgetItem* entry) { return entry->checkState() != Qt::Checked; });
}

void CheckList::CheckNotPrinted()
{
    // An entry that never got a job status has no value under this role, which reads as false, so
    // it is unticked.
    SetAllMarks([](const QListWidgetItem* entry) { return entry->data(NotPrintedRole).toBool(); });
}

namespace {

QString MarkOf(JobState state)
{
    switch (state) {
    case JobState::NotSent:
        return QStringLiteral("–");
    case JobState::Waiting:
        return QStringLiteral("…");
    case JobState::Printing:
        return QStringLiteral("»");
    case JobState::Printed:
        return QStringLiteral("✓");
    case JobState::NotPrinted:
        break;
    }
    // NotPrinted leaves the switch to arrive here. Without a default case, a compiler can warn
    // when a new state has no mark.
    return QStringLiteral("✗");
}

}  // namespace

void CheckList::SetJobStatus(int index, const std::optional<JobStatus>& status, bool notPrinted)
{
    QListWidgetItem* entry = CheckedItem(index);
    const QString mark = status ? MarkOf(status->state) : QString();
    const QString spoken = status ? QString::fromStdString(JobStatusText(*status)) : QString();
    // Compared before the data is overwritten, because the accessibility notice at the end still
    // needs the answer. Without a status, mark and description become empty, which clears those of
    // an earlier run.
    const bool spokenChanged = entry->data(Qt::AccessibleDescriptionRole).toString() != spoken;
    // After a run every entry is looked at (of a folder of thousands, most unchanged).
    if (!spokenChanged && entry->data(MarkRole).toString() == mark && entry->data(NotPrintedRole).toBool() == notPrinted)
        return;
    {
        // One notice below, for the mark and the description together.
        const QSignalBlocker quiet(model());
        entry->setData(NotPrintedRole, notPrinted);
        entry->setData(Qt::AccessibleDescriptionRole, spoken);
        entry->setData(MarkRole, mark);
    }
    if (!mark.isEmpty()) {
        auto* delegate = static_cast<CheckListDelegate*>(itemDelegate());
        // Room for marks is made when the first one appears. An empty mark leaves it alone, so
        // clearing a status does not shift the layout.
        const int room = CheckListDelegate::MarkRoomFor(fontMetrics());
        if (delegate->MarkRoom() != room) {
            delegate->SetMarkRoom(room);
            scheduleDelayedItemsLayout();
        }
    }
    emit model()->dataChanged(model()->index(index, 0), model()->index(index, 0),
                              {MarkRole, Qt::AccessibleDescriptionRole});
    // A screen reader on this entry hears its new state.
    if (spokenChanged && QAccessible::isActive() && index == currentRow()) {
        if (QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this)) {
            if (QAccessibleTableInterface* table = list->tableInterface()) {
                if (QAccessibleInterface* cell = table->cellAt(index, 0)) {
                    QAccessibleEvent event(cell, QAccessible::DescriptionChanged);
                    QAccessible::updateAccessibility(&event);
                }
            }
        }
    }
}

void CheckList::ShowMarkMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    menu.setAccessibleName(QStringLiteral("Markierungen"));
    menu.addActions(actions());
    // Blocks until the menu closes, with events still handled meanwhile. The menu ends with this
    // call, but the actions belong to the list and stay.
    menu.exec(globalPos);
}

void CheckList::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // Tells keyPressEvent that this key has already opened the menu, for platforms that send
        // both a context menu event and a key press.
        menuFromKeyboard_ = true;
        // From the keyboard the menu opens at the current entry, not where the mouse is.
        const QModelIndex current = currentIndex();
        const QRect rect = current.isValid() ? visualRect(current) : QRect();
        at = viewport()->mapToGlobal(rect.isValid() ? rect.bottomLeft() : QPoint(0, 0));
    }
    ShowMarkMenu(at);
}

void CheckList::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    // Item widths come from measured text, so a new font makes them all stale.
    if (event->type() == QEvent::FontChange)
        MeasureAll();
}

void CheckList::Toggle(QListWidgetItem* entry)
{
    entry->setCheckState(entry->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Replaces Qt's handling altogether. A click on the box selects and toggles, one beside it just
// selects, and one below the last entry gives the list focus without emitting Click.
void CheckList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    QListWidgetItem* entry = itemFromIndex(index);
    setCurrentItem(entry, QItemSelectionModel::ClearAndSelect);
    if (CheckListDelegate::CheckBoxRect(visualRect(index)).contains(event->position().toPoint()))
        Toggle(entry);
    emit Click();
}

void CheckList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this in place of the second press, so two quick clicks on a box toggle it twice.
    mousePressEvent(event);
}

// Left empty, as is the release below, so that dragging does not move the selection as Qt's own
// handling would.
void CheckList::mouseMoveEvent(QMouseEvent*)
{
}

void CheckList::mouseReleaseEvent(QMouseEvent*)
{
}

void CheckList::TypeAhead(const QString& text)
{
    // The pause is counted from the previous letter. "a" and then "b" after 200 ms looks for "ab";
    // after 500 ms it looks for "b". The search starts at the top, ignores case, and leaves the
    // selection alone if nothing matches.
    if (!sinceLastLetter_.isValid() || sinceLastLetter_.elapsed() >= TypeAheadMilliseconds)
        typed_.clear();
    sinceLastLetter_.start();
    typed_ += text;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text().startsWith(typed_, Qt::CaseInsensitive)) {
            SetItemIndex(i);
            break;
        }
    }
}

void CheckList::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Read and reset on each key press, so that a leftover flag cannot swallow a later menu key.
    const bool menuShown = std::exchange(menuFromKeyboard_, false);
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Menu && modifiers == Qt::NoModifier)
        || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        if (!menuShown) {
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint(), event->modifiers());
            contextMenuEvent(&menu);
            // The direct call above set the flag itself; left set, it would make the next menu key
            // do nothing.
            menuFromKeyboard_ = false;
        }
        return;
    }
    // Handled before the printable test, so a space toggles the selected entry and never becomes
    // part of the searched text.
    if (key == Qt::Key_Space) {
        if (ItemIndex() >= 0)
            Toggle(item(ItemIndex()));
        return;
    }
    if (key == Qt::Key_Backspace) {
        typed_.clear();
        if (count() > 0)
            SetItemIndex(0);
        emit Click();
        return;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (printable) {
        TypeAhead(text);
        emit Click();
        return;
    }
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: {
        const int before = ItemIndex();
        QListWidget::keyPressEvent(event);
        // Brings the selection to the current row when Qt has not. If the selection was cleared
        // with row 0 current, Up cannot move, yet row 0 is selected here and Click follows, as -1
        // became 0.
        if (currentRow() >= 0 && ItemIndex() != currentRow())
            SetItemIndex(currentRow());
        if (ItemIndex() != before)
            emit Click();
        return;
    }
    default:
        QListWidget::keyPressEvent(event);
    }
}

void CheckList::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    // With no current entry nothing else would show that the list has the focus, so a dotted frame
    // is drawn.
    if (!hasFocus() || currentIndex().isValid())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
    // A one-pixel pen draws a rectangle one pixel larger than its size, so a viewport 200 wide
    // needs 199 to keep the right edge visible.
    painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
}

void CheckList::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    // The frame from paintEvent depends on the focus, so the whole viewport is repainted when the
    // focus comes, and likewise when it goes.
    viewport()->update();
}

void CheckList::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    viewport()->update();
}
