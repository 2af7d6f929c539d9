#pragma once
#include <QStyledItemDelegate>

// Draws one entry of the check list: a flat check box, then the text on one line, then
// the mark of its last print job, when it has one (MarkRole: a short symbol).
// Entries are 13 pixels high and all equally wide: the box's column, a 2-pixel gap and
// the widest text followed by one blank (the list tells the width, SetTextWidth), and
// room for a mark once an entry has one (SetMarkRoom).
// Marks are the list's own business: nothing here toggles them.
class CheckListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 13;
    // Width of the check box column, the box included.
    static constexpr int CheckWidth = 14;
    // Where an entry keeps its job's mark (text).
    static constexpr int MarkRole = Qt::UserRole + 1;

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
    // Room after the text for a job's mark; 0 while no entry has one.
    void SetMarkRoom(int width) { markRoom_ = width; }
    int MarkRoom() const { return markRoom_; }
    // The room a mark takes in a font.
    static int MarkRoomFor(const QFontMetrics& metrics);

private:
    int textWidth_ = 0;
    int markRoom_ = 0;
};
