#pragma once
// What the tests do to the file list that the window does not: set one entry's mark
// directly.
#include "CheckList.h"

struct CheckListInternals {
    // Sets the entry's mark and fires nothing; throws as CheckList::Checked does for an
    // index outside the list.
    static void SetChecked(CheckList& list, int index, bool checked)
    {
        list.CheckedItem(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
};
