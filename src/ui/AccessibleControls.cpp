#include "AccessibleControls.h"

#include "GradientProgressBar.h"
#include "PreviewPicture.h"

#include "AssistivePress.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Where a caption and its box keep each other (both are children of the window and
// live as long as it does).
constexpr const char* BoxOfCaption = "accessibleBox";
constexpr const char* CaptionOfBox = "accessibleCaption";
// Set on a button or switch whose presses are clicks of their own (AssistivePress).
constexpr const char* PressedByClick = "accessiblePressedByClick";

QWidget* Partner(const QObject* label, const char* property)
{
    return qobject_cast<QWidget*>(label->property(property).value<QObject*>());
}

// The progress bar as a progress bar: its position as the value, its range as the
// minimum and maximum, its percentage as the text of the value, its note as its
// description. Read-only.
class AccessibleProgressBar : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleProgressBar(GradientProgressBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Bar()->Percentage();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return Bar()->Position(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return Bar()->Max(); }
    QVariant minimumValue() const override { return Bar()->Min(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    GradientProgressBar* Bar() const { return static_cast<GradientProgressBar*>(widget()); }
};

// The preview as a picture; its name (set by PreviewPicture) says which file it shows.
class AccessiblePicture : public QAccessibleWidget {
public:
    explicit AccessiblePicture(PreviewPicture* picture) : QAccessibleWidget(picture, QAccessible::Graphic) {}
};

// A label read as Qt reads labels (static text named by its text), with the relation
// between a caption and its box.
class AccessibleLabel : public QAccessibleWidget {
public:
    explicit AccessibleLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto related = QAccessibleWidget::relations(match);
        // Each pair names the other label and what it is to this one.
        if (match & QAccessible::Label) {
            if (QWidget* caption = Partner(widget(), CaptionOfBox))
                related.append({QAccessible::queryAccessibleInterface(caption), QAccessible::Label});
        }
        if (match & QAccessible::Labelled) {
            if (QWidget* box = Partner(widget(), BoxOfCaption))
                related.append({QAccessible::queryAccessibleInterface(box), QAccessible::Labelled});
        }
        return related;
    }
};

// A button or switch read as Qt reads it (named by its caption, pressed while down),
// whose every press (and, for a switch, toggle) is a click of its own that waits
// wherever the user's own click waits (AssistivePress), with the same signals.
class AccessiblePressable : public QAccessibleWidget {
public:
    AccessiblePressable(QAbstractButton* control, QAccessible::Role role, QString action)
        : QAccessibleWidget(control, role), action_(std::move(action))
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Control()->text().remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = Control()->isDown();
        if (Control()->isCheckable()) {
            state.checkable = true;
            state.checked = Control()->isChecked();
        }
        if (const auto* button = qobject_cast<const QPushButton*>(Control()))
            state.defaultButton = button->isDefault();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << action_;
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == action_ || action == pressAction())
            AssistivePress::Press(Control());
        else
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QAbstractButton* Control() const { return static_cast<QAbstractButton*>(widget()); }

    QString action_;  // the one it offers: press for a button, toggle for a switch
};

QAccessibleInterface* ControlInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("GradientProgressBar"))
        return new AccessibleProgressBar(static_cast<GradientProgressBar*>(object));
    if (className == QLatin1String("PreviewPicture"))
        return new AccessiblePicture(static_cast<PreviewPicture*>(object));
    if (className == QLatin1String("QCheckBox") && object->property(PressedByClick).toBool())
        return new AccessiblePressable(static_cast<QCheckBox*>(object), QAccessible::CheckBox,
                                       QAccessibleActionInterface::toggleAction());
    if (className == QLatin1String("QPushButton") && object->property(PressedByClick).toBool())
        return new AccessiblePressable(static_cast<QPushButton*>(object), QAccessible::Button,
                                       QAccessibleActionInterface::pressAction());
    if (className == QLatin1String("QLabel") && (Partner(object, CaptionOfBox) || Partner(object, BoxOfCaption)))
        return new AccessibleLabel(static_cast<QLabel*>(object));
    return nullptr;
}

// Qt keeps the interface it made first for a widget; a control that announced a change
// while it was made got Qt's own. Dropping that one lets the next query make ours.
template <class Ours>
void DropPlainInterface(QWidget* control)
{
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(control);
    if (made && !dynamic_cast<Ours*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}

void InstallAccessibleControls()
{
    // Qt asks the factory installed last first, so this one comes before Qt's own
    // interface for labels.
    QAccessible::installFactory(ControlInterface);
}

void LabelBox(QLabel* caption, QLabel* box)
{
    caption->setProperty(BoxOfCaption, QVariant::fromValue<QObject*>(box));
    box->setProperty(CaptionOfBox, QVariant::fromValue<QObject*>(caption));
    DropPlainInterface<AccessibleLabel>(caption);
    DropPlainInterface<AccessibleLabel>(box);
}

void ToggleByClick(QCheckBox* box)
{
    InstallAccessibleControls();
    box->setProperty(PressedByClick, true);
    DropPlainInterface<AccessiblePressable>(box);
}

void PressByClick(QPushButton* button)
{
    InstallAccessibleControls();
    button->setProperty(PressedByClick, true);
    DropPlainInterface<AccessiblePressable>(button);
}
