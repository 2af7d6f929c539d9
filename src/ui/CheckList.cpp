#include "CheckList.h"

#include "CheckListDelegate.h"
#include "Exception.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Where an entry keeps its path's bytes.
constexpr int PathRole = Qt::UserRole;
// Letters typed closer together than this extend the text searched for.
constexpr qint64 TypeAheadMilliseconds = 500;
}

CheckList::CheckList(QWidget* parent)
    : QListWidget(parent)
{
    setItemDelegate(new CheckListDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);
}

QListWidgetItem* CheckList::CheckedItem(int index) const
{
    if (index < 0 || index >= count())
        throw Exception("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
    return item(index);
}

std::string CheckList::Path(int index) const
{
    return CheckedItem(index)->data(PathRole).toByteArray().toStdString();
}

bool CheckList::Checked(int index) const
{
    return CheckedItem(index)->checkState() == Qt::Checked;
}

void CheckList::SetChecked(int index, bool checked)
{
    CheckedItem(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

int CheckList::ItemIndex() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void CheckList::SetItemIndex(int index)
{
    if (index < 0 || index >= count())
        clearSelection();
    else
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void CheckList::AddPath(const std::string& path)
{
    const QByteArray bytes = QByteArray::fromStdString(path);
    // Not user-checkable for Qt: the list toggles marks itself, so that Qt's own
    // handling cannot toggle twice.
    auto* entry = new QListWidgetItem(QString::fromUtf8(bytes));
    entry->setData(PathRole, bytes);
    entry->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    entry->setCheckState(Qt::Unchecked);
    addItem(entry);
}

void CheckList::Toggle(QListWidgetItem* entry)
{
    entry->setCheckState(entry->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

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
    mousePressEvent(event);
}

void CheckList::mouseMoveEvent(QMouseEvent*)
{
}

void CheckList::mouseReleaseEvent(QMouseEvent*)
{
}

void CheckList::TypeAhead(const QString& text)
{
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
    if (!hasFocus() || currentIndex().isValid())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
    painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
}

void CheckList::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    viewport()->update();
}

void CheckList::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    viewport()->update();
}
