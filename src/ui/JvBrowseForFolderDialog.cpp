/*
 * Asks for a folder in a modal dialog centred before it is shown, and keeps the choice as the next
 * starting folder.
 */
#include "JvBrowseForFolderDialog.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

JvBrowseForFolderDialog::JvBrowseForFolderDialog(QWidget* parent)
    : QObject(parent)
    , parent_(parent)
{
}

bool JvBrowseForFolderDialog::Execute()
{
    QFileDialog dialog(parent_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (!directory_.isEmpty())
        dialog.setDirectory(directory_);

    // The size must be settled before the position is derived from it: 800 pixels wide in an area
    // of 1920 starts 560 from its left edge.
    dialog.adjustSize();
    const QScreen* screen = parent_ ? parent_->screen() : QGuiApplication::primaryScreen();
    if (screen)
        dialog.move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, dialog.size(),
                                        screen->availableGeometry())
                        .topLeft());

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    directory_ = chosen.first();
    return true;
}
