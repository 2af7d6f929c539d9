#pragma once
#include <QWidget>

// The progress bar under the list: a single border, the filled part drawn as blocks
// stepping from aqua to navy, and the percentage centred over the whole bar, followed by
// a note while one is set.
class GradientProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit GradientProgressBar(QWidget* parent = nullptr);

    int Position() const { return position_; }
    // Kept within Min()..Max(); the bar is redrawn at once, even inside a long handler.
    void SetPosition(int position);
    // The window's bar goes from 0 to 100.
    int Min() const { return min_; }
    int Max() const { return max_; }
    // The percentage followed by a percent sign.
    QString Percentage() const;
    // Shown after the percentage, and assistive technology's description of the bar;
    // empty: none. A change is drawn at once and announced.
    void SetNote(const QString& note);
    // The text shown: the percentage, then " – " and the note when there is one.
    QString Text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend struct GradientProgressBarInternals;  // the tests' hooks (GradientProgressBarInternals.h)

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    QString note_;
};
