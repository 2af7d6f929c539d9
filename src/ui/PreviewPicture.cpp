#include "PreviewPicture.h"

#include "AccessibleControls.h"
#include "OverWhite.h"
#include "PreviewRect.h"

#include <QPainter>

#include <cmath>

namespace {

QRect FitRect(const QSize& shown, const QSize& area)
{
    const Rect fit = PreviewRect(static_cast<std::uint32_t>(shown.width()), static_cast<std::uint32_t>(shown.height()),
                                 area.width(), area.height());
    return QRect(fit.Left, fit.Top, fit.Width(), fit.Height());
}

QSize DeviceSize(const QSize& size, qreal pixelRatio)
{
    // Rounds to the nearest device pixel: 101 x 75 at a ratio of 1.5 gives 152 x 113.
    return QSize(int(std::lround(size.width() * pixelRatio)), int(std::lround(size.height() * pixelRatio)));
}

// The picture over white paper when it has an alpha channel: each pixel of a copy as
// it is printed, the copy opaque. Others as they are.
QImage OnWhite(QImage picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    // Writing detaches: the picture handed in, and the bitmap it may hold, stay as they are.
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = OverWhite(line[x]);
    }
    picture.reinterpretAsFormat(QImage::Format_RGB32);
    return picture;
}

}  // namespace

PreviewPicture::PreviewPicture(QWidget* parent)
    : QWidget(parent)
{
    InstallAccessibleControls();  // read as a picture
    SetShownName(QString());
}

void PreviewPicture::SetShownName(const QString& name)
{
    setAccessibleName(name.isEmpty() ? QStringLiteral("Vorschau: keine Datei")
                                     : QStringLiteral("Vorschau: ") + name);
}

QImage PreviewPicture::FitToArea(const QImage& picture, const QSize& shown, const QSize& area, qreal pixelRatio)
{
    if (picture.isNull())
        return picture;
    const QRect fit = FitRect(shown, area);
    if (fit.size() == picture.size())
        return OnWhite(picture);
    QImage fitted = picture.scaled(DeviceSize(fit.size(), pixelRatio), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    fitted.setDevicePixelRatio(pixelRatio);
    return OnWhite(std::move(fitted));
}

void PreviewPicture::SetPicture(const QImage& picture, const QSize& shown, const QImage& fitted)
{
    picture_ = picture;
    shown_ = shown;
    fitted_ = fitted;
    update();
}

void PreviewPicture::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    const QRect fit = FitRect(shown_, size());
    const qreal ratio = devicePixelRatioF();
    // Not scaled, the fit is the picture (or its copy over white) at its own size; else
    // the scaled picture in device pixels.
    const bool ownSize = fit.size() == picture_.size();
    const bool current = ownSize ? fitted_.size() == picture_.size()
                                       && fitted_.devicePixelRatio() == picture_.devicePixelRatio()
                                 : fitted_.devicePixelRatio() == ratio && fitted_.size() == DeviceSize(fit.size(), ratio);
    // Made for another size or screen: fit anew (the area has a fixed size, so this is rare).
    if (!current)
        fitted_ = FitToArea(picture_, shown_, size(), ratio);
    QPainter painter(this);
    if (ownSize)
        painter.drawImage(fit, fitted_);  // not shrunk: at its own size
    else
        painter.drawImage(fit.topLeft(), fitted_);
}
