#pragma once
#include <QImage>
#include <QWidget>

// The preview area: shows its picture proportionally and centred, shrunk to fit
// when larger than the area, never enlarged; scaled without smoothing.
class PreviewPicture : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPicture(QWidget* parent = nullptr);

    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
    // The name of the file shown, for assistive technology (empty: none): the
    // preview's accessible name says which file it shows, or that it shows none.
    void SetShownName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
