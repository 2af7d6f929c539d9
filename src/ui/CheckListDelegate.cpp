#include "CheckListDelegate.h"

#include <QPainter>

#include <algorithm>

QRect CheckListDelegate::CheckBoxRect(const QRect& itemRect)
{
    // An entry at 0,0 gets a box of 11 by 11 pixels covering 1 to 11 both ways.
    return {itemRect.left() + 1, itemRect.top() + 1, CheckWidth - 3, ItemHeight - 2};
}

void CheckListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    painter->save();
    const QPalette& palette = option.palette;

    const QRect box = CheckBoxRect(option.rect);
    painter->fillRect(box, palette.color(QPalette::Base));
    painter->setPen(palette.color(QPalette::Dark));
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    if (index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked) {
        painter->setPen(palette.color(QPalette::Text));
        const QPoint origin = box.topLeft();
        for (int dy = 0; dy < 3; ++dy) {
            painter->drawLine(origin + QPoint(2, 4 + dy), origin + QPoint(4, 6 + dy));
            painter->drawLine(origin + QPoint(4, 6 + dy), origin + QPoint(8, 2 + dy));
        }
    }

    QRect textRect = option.rect;
    textRect.setLeft(option.rect.left() + CheckWidth);
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(textRect, palette.color(QPalette::Highlight));
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    // The job's mark right after the text, so it shows wherever the file's name does.
    const QString mark = index.data(MarkRole).toString();
    if (!mark.isEmpty()) {
        const QFontMetrics metrics(option.font);
        QRect markRect = textRect.adjusted(2 + metrics.horizontalAdvance(text) + metrics.horizontalAdvance(QLatin1Char(' ')), 0, 0, 0);
        markRect.setWidth(MarkRoomFor(metrics));
        painter->drawText(markRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, mark);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(palette.color(QPalette::Text), 1, Qt::DotLine));
        painter->drawRect(textRect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize CheckListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {CheckWidth + 2 + textWidth_ + markRoom_, ItemHeight};
}

int CheckListDelegate::MarkRoomFor(const QFontMetrics& metrics)
{
    int widest = 0;
    for (const QChar mark : {QChar(0x2013), QChar(0x2026), QChar(0x00BB), QChar(0x2713), QChar(0x2717)})
        widest = std::max(widest, metrics.horizontalAdvance(mark));
    return widest + metrics.horizontalAdvance(QLatin1Char(' '));
}

bool CheckListDelegate::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&)
{
    return false;
}
