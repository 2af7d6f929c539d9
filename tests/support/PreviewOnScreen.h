#pragma once
// The window on screen with files listed and the preview switched on, the focus in the
// list, as a user has it before moving through the files.
#include "CheckList.h"
#include "TForm1.h"

#include <QCheckBox>
#include <QTest>

#include <filesystem>
#include <vector>

// False when the window could not be made active.
inline bool ShowWithPreview(TForm1& form, const std::vector<std::filesystem::path>& files)
{
    for (const auto& file : files)
        form.JvCheckListBox1->AddPaths({file.string()});
    form.CheckBox1->setChecked(false);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return false;
    form.JvCheckListBox1->setFocus();
    return true;
}
