#include "PreviewPicture.h"

#include "PreviewRect.h"

#include <QPainter>

PreviewPicture::PreviewPicture(QWidget* parent)
    : QWidget(parent)
{
}

void PreviewPicture::SetPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void PreviewPicture::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    const Rect fit = PreviewRect(static_cast<std::uint32_t>(picture_.width()),
                                 static_cast<std::uint32_t>(picture_.height()), width(), height());
    QPainter painter(this);
    painter.drawImage(QRect(fit.Left, fit.Top, fit.Width(), fit.Height()), picture_);
}
