/*
 * Asks the user for a folder in a modal dialog that is built anew for each Execute call, so only
 * the chosen path outlives it.
 */
#include "FolderDialog.h"

#include <QFileDialog>
#include <QScreen>
#include <QStyle>

namespace {

// Qt's folder dialog, placed in the middle of its screen once its size is known.
class CentredFolderDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        QFileDialog::showEvent(event);
        // move() places a top-level window by its frame, so the frame's size is centred, in the
        // screen area left free by panels.
        if (const QScreen* screen = this->screen())
            move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameGeometry().size(),
                                     screen->availableGeometry())
                     .topLeft());
    }
};

}

FolderDialog::FolderDialog(QWidget* parent)
    : QObject(parent)
    , parent_(parent)
{
}

bool FolderDialog::Execute()
{
    CentredFolderDialog dialog(parent_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (!directory_.isEmpty())
        dialog.setDirectory(directory_);

    // Cancelling leaves directory_ as it was, so the earlier choice still opens the next dialog.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    directory_ = chosen.first();
    return true;
}
