#include "PrinterProperties.h"

#include "PrinterCupsOptions.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QSpinBox>
#include <QTimeEdit>

#include <cups/ppd.h>

#include <optional>

// The type Qt's print dialog stores on each box of the printer's own options: the
// option of the printer's description (PPD) the box chooses.
Q_DECLARE_METATYPE(const ppd_option_t*)

namespace {

// The value options (alternating names and values) hold for name.
std::optional<QString> HeldValue(const QStringList& options, const QString& name)
{
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (options[i] == name)
            return options[i + 1];
    return std::nullopt;
}

// Chooses the paper in the page's size box (the printer's papers, each with its
// QPageSize); Qt then lays the page out on it as if the user had chosen it.
void ShowPaper(QWidget& properties, const QPageSize& paper)
{
    auto* sizes = properties.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    if (!sizes)
        return;
    int equivalent = -1;
    for (int i = 0; i < sizes->count(); ++i) {
        const QPageSize size = sizes->itemData(i).value<QPageSize>();
        if (!size.isValid())
            continue;
        if (size.key() == paper.key()) {
            sizes->setCurrentIndex(i);
            return;
        }
        if (equivalent < 0 && size.isEquivalentTo(paper))
            equivalent = i;
    }
    if (equivalent >= 0)
        sizes->setCurrentIndex(equivalent);
}

// Chooses the entry at the position of value in names (the order of the box's entries).
void ShowChoice(QWidget& properties, const char* box, std::initializer_list<const char*> names, const QString& value)
{
    auto* choices = properties.findChild<QComboBox*>(QLatin1String(box));
    if (!choices)
        return;
    int index = 0;
    for (const char* name : names) {
        if (value == QLatin1String(name) && index < choices->count()) {
            choices->setCurrentIndex(index);
            return;
        }
        ++index;
    }
}

// The job options page: held, billing, priority, banner pages. An option the
// settings do not hold is the one Qt leaves out: no hold.
void ShowJobOptions(QWidget& properties, const QStringList& options)
{
    const QString hold = HeldValue(options, QStringLiteral("job-hold-until")).value_or(QString());
    const QTime at = QTime::fromString(hold, QStringLiteral("HH:mm"));
    if (at.isValid()) {
        ShowChoice(properties, "jobHoldComboBox", {"", "indefinite", "day-time", "night", "second-shift", "third-shift",
                                                   "weekend", "specific"},
                   QStringLiteral("specific"));
        // Given in UTC; the box shows the local time.
        QDateTime utc = QDateTime::currentDateTimeUtc();
        utc.setTime(at);
        if (auto* time = properties.findChild<QTimeEdit*>(QStringLiteral("jobHoldTimeEdit")))
            time->setTime(utc.toLocalTime().time());
    } else {
        ShowChoice(properties, "jobHoldComboBox",
                   {"", "indefinite", "day-time", "night", "second-shift", "third-shift", "weekend"}, hold);
    }
    if (const auto billing = HeldValue(options, QStringLiteral("job-billing")))
        if (auto* line = properties.findChild<QLineEdit*>(QStringLiteral("jobBillingLineEdit")))
            line->setText(*billing);
    if (const auto priority = HeldValue(options, QStringLiteral("job-priority")))
        if (auto* box = properties.findChild<QSpinBox*>(QStringLiteral("jobPrioritySpinBox")))
            box->setValue(priority->toInt());
    if (const auto sheets = HeldValue(options, QStringLiteral("job-sheets"))) {
        const QStringList both = sheets->split(u',');
        const std::initializer_list<const char*> banners = {"none",       "standard", "unclassified", "confidential",
                                                            "classified", "secret",   "topsecret"};
        if (both.size() == 2) {
            ShowChoice(properties, "startBannerPageCombo", banners, both[0]);
            ShowChoice(properties, "endBannerPageCombo", banners, both[1]);
        }
    }
}

// The printer's own options: each box chooses the value options hold, or the
// description's default, which Qt leaves out of them. Without options the boxes keep
// the printer's defaults. True when one of them is the colour mode as Qt reads it:
// a colour model with a "Gray" choice (Qt sets colour for any other).
bool ShowPrinterOwnOptions(QWidget& properties, const QStringList& options)
{
    bool colour = false;
    for (QComboBox* box : properties.findChildren<QComboBox*>()) {
        const auto* option = box->property("_q_ppd_option").value<const ppd_option_t*>();
        if (!option)
            continue;
        if (qstrcmp(option->keyword, "ColorModel") == 0)
            for (int i = 0; i < option->num_choices; ++i)
                colour = colour || qstrcmp(option->choices[i].choice, "Gray") == 0;
        if (options.isEmpty())
            continue;
        const QString wanted =
            HeldValue(options, QString::fromLatin1(option->keyword)).value_or(QString::fromLatin1(option->defchoice));
        for (int i = 0; i < box->count(); ++i) {
            const int choice = box->itemData(i).toInt();
            if (choice >= 0 && choice < option->num_choices && wanted == QLatin1String(option->choices[choice].choice)) {
                box->setCurrentIndex(i);
                break;
            }
        }
    }
    return colour;
}

}  // namespace

bool ShowInPrinterProperties(QWidget& properties, const QPrinter& settings)
{
    ShowPaper(properties, settings.pageLayout().pageSize());
    // Settings no dialog has set yet hold no options: the printer's defaults that Qt
    // shows are theirs.
    const QStringList options = CupsOptionsOf(settings);
    if (!options.isEmpty())
        ShowJobOptions(properties, options);
    return ShowPrinterOwnOptions(properties, options);
}
