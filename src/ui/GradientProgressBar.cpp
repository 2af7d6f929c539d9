#include "GradientProgressBar.h"

#include "AccessibleControls.h"
#include "ProgressBlocks.h"
#include "WindowFont.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>

namespace {
constexpr QRgb Aqua = 0x00FFFF;
constexpr QRgb Navy = 0x000080;
}

GradientProgressBar::GradientProgressBar(QWidget* parent)
    : QWidget(parent)
{
    // A progress bar with its value for assistive technology, not an anonymous area.
    InstallAccessibleControls();
    // The window's rule for fonts, 13 pixels high and bold for the percentage.
    setFont(WindowFont(13, true));
}

void GradientProgressBar::SetPosition(int position)
{
    const int before = position_;
    position_ = std::clamp(position, min_, max_);
    repaint();
    // A screen reader follows the run by these.
    if (position_ != before) {
        QAccessibleValueChangeEvent changed(this, position_);
        QAccessible::updateAccessibility(&changed);
    }
}

QString GradientProgressBar::Percentage() const
{
    return QString::number(ProgressPercent(position_, min_, max_)) + QLatin1Char('%');
}

void GradientProgressBar::SetNote(const QString& note)
{
    if (note == note_)
        return;
    note_ = note;
    repaint();
    // Read with the bar; Qt announces the change.
    setAccessibleDescription(note_);
}

QString GradientProgressBar::Text() const
{
    return note_.isEmpty() ? Percentage() : Percentage() + QStringLiteral(" – ") + note_;
}

void GradientProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(inner, palette().color(QPalette::Window));
    const int filled = ProgressFilledWidth(position_, min_, max_, inner.width());
    for (const ProgressBlock& block : ProgressBlocks(filled, Aqua, Navy))
        painter.fillRect(inner.left() + block.Left, inner.top(), block.Width, inner.height(),
                         QColor::fromRgb(block.Color));

    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, Text());

    // The border last: at fractional scales the fills reach into its device pixels.
    painter.setPen(palette().color(QPalette::Shadow));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
