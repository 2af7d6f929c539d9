/*
 * Sends keys, mouse clicks and menu events to a list widget shown on its own and checks its
 * entries, selection, marks and Click signals. Selection and marks are separate states: the tests
 * check that changing one leaves the other alone where it should. Fill() has to run before any
 * position is computed, since the click points come from the laid-out rows. The spy counts from
 * construction on, so tests that need a count for one step clear it first. The second fixture
 * builds on the first with a long, scrolled list for the commands that change many marks.
 */
#include "CheckList.h"
#include "CheckListInternals.h"
#include "Exception.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class CheckListTest : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE needs it; a failed wait leaves only this function, not the
    // test that called it.
    void Fill(const QStringList& entries)
    {
        for (const QString& entry : entries)
            list.AddPaths({entry.toStdString()});
        // A fixed size keeps the number of visible rows, and with it scrolling and paging,
        // independent of the default size.
        list.resize(257, 233);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    QPoint TextOf(int row) const { return list.visualItemRect(list.item(row)).center(); }
    // Five pixels from the row's left edge hits the check box; the text starts only after 16, as
    // the width test below reckons.
    QPoint BoxOf(int row) const
    {
        const QRect rect = list.visualItemRect(list.item(row));
        return {rect.left() + 5, rect.center().y()};
    }

    // Declared before the spy, which connects to it while being constructed.
    CheckList list;
    QSignalSpy clicks{&list, &CheckList::Click};
};

TEST_F(CheckListTest, EntriesStayInOrderUncheckedAndOutOfRangeIndexesThrow)
{
    Fill({"zeta", "alpha", "mu"});
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), "zeta");
    EXPECT_EQ(list.item(1)->text(), "alpha");
    EXPECT_EQ(list.item(2)->text(), "mu");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(list.Checked(i));
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.visualItemRect(list.item(0)).height(), 13);
    EXPECT_EQ(list.visualItemRect(list.item(1)).top(), list.visualItemRect(list.item(0)).top() + 13);

    // 3 equals the count and is the first index past the end; -1 is not accepted as "no entry"
    // here.
    for (int index : {3, -1, 100}) {
        const std::string expected = "Listenindex überschreitet das Maximum (" + std::to_string(index) + ")";
        EXPECT_THROW(
            {
                try {
                    list.Path(index);
                } catch (const Exception& error) {
                    // Checks the message, then rethrows so that the surrounding EXPECT_THROW still
                    // sees the exception; swallowed here, it would count as not thrown.
                    EXPECT_EQ(error.what(), expected);
                    throw;
                }
            },
            Exception);
        EXPECT_THROW(list.Checked(index), Exception);
        EXPECT_THROW(CheckListInternals::SetChecked(list, index, true), Exception);
    }
    EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(CheckListTest, HorizontalRangeCoversTheWidestEntryPlusABlank)
{
    const QString wide = QString(80, QLatin1Char('W'));
    Fill({"short", wide, "mid entry"});
    // Left edge, 16 pixels for the box, then the text with its blank. A scroll bar's maximum is
    // the content width less the visible width: 900 in a viewport of 250 would give 650, so adding
    // the viewport's width returns the content.
    const int content = list.visualItemRect(list.item(0)).left() + 16
        + list.fontMetrics().horizontalAdvance(wide + QLatin1Char(' '));
    EXPECT_EQ(list.horizontalScrollBar()->maximum() + list.viewport()->width(), content);
}

TEST_F(CheckListTest, SpaceTogglesTheSelectedMarkWithoutAClick)
{
    Fill({"a", "b"});
    // Selecting from code must not emit Click either: the spy is not cleared before the final
    // check.
    list.SetItemIndex(1);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(list.Checked(1));
    EXPECT_FALSE(list.Checked(0));
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_FALSE(list.Checked(1));
    EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(CheckListTest, ClickingTheBoxSelectsTogglesAndClicksClickingTheTextOnlySelects)
{
    Fill({"a", "b", "c"});
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, BoxOf(2));
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_TRUE(list.Checked(2));
    EXPECT_EQ(clicks.count(), 1);

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, TextOf(1));
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_FALSE(list.Checked(1));
    EXPECT_TRUE(list.Checked(2));
    // A click on the text emits Click too, although it turns no mark over; the count runs on
    // through the test.
    EXPECT_EQ(clicks.count(), 2);

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, BoxOf(2));
    EXPECT_FALSE(list.Checked(2));
    EXPECT_EQ(clicks.count(), 3);
}

// The expected clicks count changes of the selection, not key presses: Up twice from entry 5 ends
// at 3 with 2 clicks, Up at entry 0 gives none.
struct KeyCase {
    const char* name;
    int start;  // selected entry before the keys, -1 for none
    std::vector<Qt::Key> keys;
    int selected;
    int clicks;
};

TEST_F(CheckListTest, MovingKeysClickWhenTheSelectionChanges)
{
    QStringList entries;
    // 40 rows of 13 pixels need 520, more than twice the list's height, so End, Home and Page Down
    // have to scroll.
    for (int i = 0; i < 40; ++i)
        entries << QStringLiteral("entry %1").arg(i, 2, 10, QLatin1Char('0'));
    Fill(entries);
    const KeyCase cases[] = {
        {"down", 0, {Qt::Key_Down}, 1, 1},
        {"up", 5, {Qt::Key_Up, Qt::Key_Up}, 3, 2},
        {"up at the top", 0, {Qt::Key_Up}, 0, 0},
        {"end", 3, {Qt::Key_End}, 39, 1},
        {"home", 30, {Qt::Key_Home}, 0, 1},
        {"down at the end", 39, {Qt::Key_Down}, 39, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        list.SetItemIndex(c.start);
        clicks.clear();
        for (Qt::Key key : c.keys)
            QTest::keyClick(&list, key);
        EXPECT_EQ(list.ItemIndex(), c.selected);
        EXPECT_EQ(clicks.count(), c.clicks);
    }
    list.SetItemIndex(0);
    clicks.clear();
    QTest::keyClick(&list, Qt::Key_PageDown);
    // How far a page goes depends on the viewport, so the test only asks for more than a single
    // step, made with one click.
    EXPECT_GT(list.ItemIndex(), 1);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(CheckListTest, TypeAheadAndBackspaceAlwaysClick)
{
    Fill({"Apfel", "Birne", "banane", "Brot", "Kiwi"});
    struct TypeCase {
        const char* typed;
        int selected;
    };
    // Matching ignores case and uses all that was typed: "b" finds Birne, "br" goes on to Brot,
    // "BA" finds banane. Without a match the selection stays: "x" leaves entry 0, and "kx" stays
    // on Kiwi, found by its first letter.
    const TypeCase cases[] = {{"b", 1}, {"br", 3}, {"BA", 2}, {"k", 4}, {"x", 0}, {"kx", 4}};
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Selects the first entry and starts the typed text afresh, so that no case continues the
        // one before. It clicks as well, hence the clear() before typing.
        QTest::keyClick(&list, Qt::Key_Backspace);
        EXPECT_EQ(list.ItemIndex(), 0);
        clicks.clear();
        QTest::keyClicks(&list, QString::fromLatin1(c.typed));
        EXPECT_EQ(list.ItemIndex(), c.selected);
        // One click per character typed, even for one that matches nothing or leaves the selection
        // where it was.
        EXPECT_EQ(clicks.count(), static_cast<int>(strlen(c.typed)));
    }
    clicks.clear();
    QTest::keyClick(&list, Qt::Key_Backspace);
    // The first entry is already selected, yet this clicks again, unlike a moving key at the end
    // of the list.
    QTest::keyClick(&list, Qt::Key_Backspace);
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(CheckListTest, BackspaceOnAnEmptyListClicksWithNothingSelected)
{
    Fill({});
    QTest::keyClick(&list, Qt::Key_Backspace);
    // Whoever handles Click must therefore cope with an ItemIndex() of -1.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(list.ItemIndex(), -1);
}


class CheckListMarks : public CheckListTest {
protected:
    // Builds 60 entries with number 30 selected and only number 3 ticked. The list has to be
    // active and focused for its shortcuts to get the keys. If a wait fails here, GoogleTest skips
    // the test body.
    void SetUp() override
    {
        QStringList entries;
        for (int i = 0; i < 60; ++i)
            entries << QStringLiteral("scan%1.tif").arg(i);
        Fill(entries);
        list.activateWindow();
        list.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
        list.SetItemIndex(30);
        CheckListInternals::SetChecked(list, 3, true);
        // Taken after the selection has scrolled the list, as the position the commands must not
        // change.
        scroll = list.verticalScrollBar()->value();
        clicks.clear();
    }
    std::vector<int> Ticked() const
    {
        std::vector<int> ticked;
        for (int i = 0; i < list.count(); ++i)
            if (list.Checked(i))
                ticked.push_back(i);
        return ticked;
    }
    // Asks the accessibility table, whose only column used is 0, instead of the list itself. An
    // entry must also say that it can be checked, or it counts as unchecked.
    bool ReadAsChecked(int row)
    {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&list);
        QAccessibleInterface* cell = table->tableInterface()->cellAt(row, 0);
        return cell->state().checkable && cell->state().checked;
    }
    int scroll = 0;
};

TEST_F(CheckListMarks, CtrlATicksEveryEntryCtrlShiftAUnticksThemLeavingSelectionAndViewAlone)
{
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Ticked().size(), 60u);
    // Entry 59 is far below the visible rows, so the state must be right for entries scrolled out
    // of view too.
    EXPECT_TRUE(ReadAsChecked(30) && ReadAsChecked(59));

    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Ticked().empty());
    EXPECT_FALSE(ReadAsChecked(30));

    EXPECT_EQ(list.ItemIndex(), 30);
    EXPECT_EQ(list.verticalScrollBar()->value(), scroll);
    EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(CheckListMarks, ContextMenuOffersTheFourWithTheirShortcutsFromMouseAndKeyboard)
{
    // The Menu key and Shift+F10 open it from the keyboard; the first entry ticks all.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        // Clears the marks of the round before, so that 60 ticks prove this round's menu did it.
        list.UncheckAll();
        QStringList texts, keys;
        bool opened = false;
        // Set before the key is sent, because keyClick() returns only after the menu has closed;
        // the timer fires while the menu is open and works it from inside.
        QTimer::singleShot(0, &list, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Without a menu, opened stays false and the assertion after the key reports it.
            if (!menu)
                return;
            opened = true;
            for (QAction* action : menu->actions()) {
                texts << action->text();
                // A shortcut the menu would not display is recorded as empty, just like a missing
                // one.
                keys << (action->isShortcutVisibleInContextMenu() ? action->shortcut().toString() : QString());
            }
            QTest::keyClick(menu, Qt::Key_Down);
            // Return triggers the highlighted entry and closes the menu, which lets the waiting
            // keyClick() go on.
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::keyClick(&list, key, modifiers);
        ASSERT_TRUE(opened) << key;
        EXPECT_EQ(texts, (QStringList{"Alle markieren", "Keine markieren", "Markierung umkehren",
                                      "Nicht Gedruckte markieren"}));
        EXPECT_EQ(keys, (QStringList{"Ctrl+A", "Ctrl+Shift+A", "", ""}));
        EXPECT_EQ(Ticked().size(), 60u);
    }

    // The mouse's menu: the third entry turns every mark over.
    list.UncheckAll();
    // With only entry 3 ticked, turning all over leaves 60 - 1 = 59 ticks and entry 3 without one;
    // ticking all would give 60.
    CheckListInternals::SetChecked(list, 3, true);
    QTimer::singleShot(0, &list, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu->actions().at(2)->trigger();
            // trigger() runs the action but leaves the menu open, so it has to be closed for
            // sendEvent() below to return.
            menu->close();
        }
    });
    const QPoint at = TextOf(5);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &rightClick);
    EXPECT_EQ(Ticked().size(), 59u);
    EXPECT_FALSE(list.Checked(3));

    // Neither menu moved the selection, not even the right click aimed at entry 5.
    EXPECT_EQ(list.ItemIndex(), 30);
    EXPECT_TRUE(clicks.isEmpty());
}

}
