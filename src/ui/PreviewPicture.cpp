/*
 * Shows a picture fitted into the widget, keeping the source beside a copy scaled for the screen.
 * FitToArea makes the copy, SetPicture stores both, and paintEvent draws, refitting a scaled copy
 * whose size or pixel ratio no longer matches. Equal cache keys of the two images mean that no
 * scaling was needed.
 */
#include "PreviewPicture.h"

#include "AccessibleControls.h"
#include "PreviewRect.h"

#include <QPainter>

#include <cmath>

namespace {

QRect FitRect(const QImage& picture, const QSize& area)
{
    const Rect fit = PreviewRect(static_cast<std::uint32_t>(picture.width()),
                                 static_cast<std::uint32_t>(picture.height()), area.width(), area.height());
    return QRect(fit.Left, fit.Top, fit.Width(), fit.Height());
}

QSize DeviceSize(const QSize& size, qreal pixelRatio)
{
    // Rounds to the nearest device pixel: 101 x 75 at a ratio of 1.5 gives 152 x 113.
    return QSize(int(std::lround(size.width() * pixelRatio)), int(std::lround(size.height() * pixelRatio)));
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

QImage PreviewPicture::FitToArea(const QImage& picture, const QSize& area, qreal pixelRatio)
{
    if (picture.isNull())
        return picture;
    const QRect fit = FitRect(picture, area);
    // The returned image shares the source's data and cache key, by which paintEvent knows to draw
    // the source itself.
    if (fit.size() == picture.size())
        return picture;
    // FitRect has already settled the proportions, so the scaling takes the size as given; the
    // pixel ratio set next makes the copy cover the fitted rectangle instead of growing with the
    // ratio.
    QImage fitted = picture.scaled(DeviceSize(fit.size(), pixelRatio), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    fitted.setDevicePixelRatio(pixelRatio);
    return fitted;
}

void PreviewPicture::SetPicture(const QImage& picture)
{
    SetPicture(picture, FitToArea(picture, size(), devicePixelRatioF()));
}

void PreviewPicture::SetPicture(const QImage& picture, const QImage& fitted)
{
    picture_ = picture;
    fitted_ = fitted;
    update();
}

void PreviewPicture::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    const QRect fit = FitRect(picture_, size());
    // Made for another size or screen: fit anew (the area has a fixed size, so this is rare).
    if (fitted_.cacheKey() != picture_.cacheKey()
        && (fitted_.devicePixelRatio() != devicePixelRatioF() || fitted_.size() != DeviceSize(fit.size(), devicePixelRatioF())))
        fitted_ = FitToArea(picture_, size(), devicePixelRatioF());
    QPainter painter(this);
    if (fitted_.cacheKey() == picture_.cacheKey())
        painter.drawImage(fit, picture_);  // not shrunk: at its own size
    else
        painter.drawImage(fit.topLeft(), fitted_);
}
