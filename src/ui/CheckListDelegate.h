#pragma once
#include <QStyledItemDelegate>

// Draws one entry of the check list: a flat check box, then the text on one line.
// Entries are 13 pixels high and all equally wide: the box's column, a 2-pixel gap and
// the widest text followed by one blank (the list tells the width, SetTextWidth).
// Marks are the list's own business: nothing here toggles them.
class CheckListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 13;
    // Width of the check box column, the box included.
    static constexpr int CheckWidth = 14;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the box sits in an entry that occupies itemRect.
    static QRect CheckBoxRect(const QRect& itemRect);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Width of the widest entry's text followed by a blank.
    void SetTextWidth(int width) { textWidth_ = width; }

private:
    int textWidth_ = 0;
};
