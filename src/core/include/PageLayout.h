#pragma once
// How a print run puts a bitmap on its page, as the window's switches ask for it:
// fitted to the printable area, at the corner or centred, or copied pixel for pixel.
// Built here alone from the switches, with their rules applied once: two layouts are
// equal exactly when they draw the same page (PutOnPage in PagePlacement.h draws it).

class PageLayout {
public:
    // Pixel for pixel at the corner.
    PageLayout() = default;
    // The layout the switches ask for: fitToPage scales the image to the printable area,
    // centerImages centres the scaled image. An unscaled copy always lies at the corner,
    // so the centre switch counts only for a fitted page.
    PageLayout(bool fitToPage, bool centerImages) : fit_(fitToPage), center_(fitToPage && centerImages) {}

    bool Fit() const { return fit_; }
    bool Center() const { return center_; }  // never without Fit()

    bool operator==(const PageLayout&) const = default;

private:
    bool fit_ = false;
    bool center_ = false;
};
