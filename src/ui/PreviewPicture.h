#pragma once
#include <QImage>
#include <QWidget>

// The preview area: shows its picture proportionally and centred, shrunk to fit
// when larger than the area, never enlarged; scaled without smoothing. A picture with
// an alpha channel (premultiplied) is shown over white, as it is printed. A picture
// whose pixels are not square is shown in its shape: as the size it stands for
// (its shaped size, ShapedSizeOf), not its count of pixels.
class PreviewPicture : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPicture(QWidget* parent = nullptr);

    // Shows picture, standing for the size `shown`, as `fitted`, made by FitToArea for
    // that size, this area's size and pixel ratio (off the window's thread, say); a fit
    // for another size is made anew when painted.
    void SetPicture(const QImage& picture, const QSize& shown, const QImage& fitted);

    // The picture, standing for the size `shown`, as an area of the given size shows
    // it, in device pixels at the given ratio: scaled by dropping or repeating rows and
    // columns, or the picture itself when it fits as it is; one with an alpha channel
    // then put over white (OverWhite.h) in a copy of that size. Safe on any thread.
    static QImage FitToArea(const QImage& picture, const QSize& shown, const QSize& area, qreal pixelRatio);

    // The name of the file shown, for assistive technology (empty: none): the
    // preview's accessible name says which file it shows, or that it shows none.
    void SetShownName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend struct PreviewPictureInternals;  // the tests' hooks (PreviewPictureInternals.h)

    QImage picture_;
    QSize shown_;
    QImage fitted_;
};
