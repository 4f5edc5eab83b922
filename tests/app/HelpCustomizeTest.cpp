// The Help menu's Help Topics and the customisation of the standard toolbar, driven
// through the menu and the dialog's own buttons.
#include "AppFixture.h"

#include "app/Commands.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include <functional>

using zar::apptest::AppTest;

namespace {

std::vector<UINT> buttonIds(QToolBar* bar)
{
    std::vector<UINT> ids;
    for (QAction* a : bar->actions())
        ids.push_back(a->isSeparator() ? 0u : a->data().toUInt());
    return ids;
}

TEST_F(AppTest, HelpTopicsLooksForItsPageQuietlyWithOrWithoutIt)
{
    const QString was = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QAction* topics = frame->commandAction(ID_HELP_FINDER);
    ASSERT_NE(topics, nullptr);
    frame->updateCommandUI();
    EXPECT_TRUE(topics->isEnabled());
    EXPECT_EQ(topics->text(), QString("&Help Topics"));

    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "with zar.htm" : "without zar.htm");
        if (present) {
            QFile page(dir.path() + "/zar.htm");
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
            page.write("<html><body>ToskZAR</body></html>");
        }
        command(ID_HELP_FINDER);
        frame->OnCmdMsg(ID_HELP);  // F1
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(messages.messages.empty());
    }
    QFile page(dir.path() + "/zar.htm");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), QByteArray("<html><body>ToskZAR</body></html>"));  // only read
    QDir::setCurrent(was);
}

QListWidget* list(QWidget* d, const char* name) { return d->findChild<QListWidget*>(name); }
void click(QWidget* d, const char* name) { d->findChild<QPushButton*>(name)->click(); }

// Selects the row of list whose text is text.
void choose(QListWidget* l, const QString& text)
{
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text() == text) {
            l->setCurrentRow(i);
            return;
        }
    ADD_FAILURE() << "no row " << text.toStdString();
}

TEST_F(AppTest, CustomizeChangesTheStandardBarAtOnceAndResetGivesItBack)
{
    QToolBar* bar = frame->m_wndToolBar;
    const std::vector<UINT> original = buttonIds(bar);
    ASSERT_EQ(original.front(), ID_FILE_NEW);
    // No menu carries the command.
    for (QMenu* m : frame->menuBar()->findChildren<QMenu*>())
        EXPECT_FALSE(m->actions().contains(frame->commandAction(ID_CUSTOMIZE)));

    bool ran = false;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QString("Customize Toolbar"));
        QListWidget* available = list(d, "available");
        QListWidget* buttons = list(d, "buttons");
        ASSERT_NE(available, nullptr);
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(available->count(), 1);  // every button is on the bar: a separator only
        EXPECT_EQ(buttons->count(), int(original.size()));

        // Remove "New": the bar loses it at once and it becomes available.
        buttons->setCurrentRow(0);
        click(d, "remove");
        std::vector<UINT> now(original.begin() + 1, original.end());
        EXPECT_EQ(buttonIds(bar), now);
        EXPECT_EQ(available->count(), 2);

        // Put it back after "Open", then move it up to the front.
        choose(available, "New");
        buttons->setCurrentRow(1);
        click(d, "add");
        EXPECT_EQ(buttonIds(bar)[1], ID_FILE_NEW);
        EXPECT_EQ(buttonIds(bar)[0], ID_FILE_OPEN);
        click(d, "up");
        EXPECT_EQ(buttonIds(bar), original);

        // A separator added before the selected button, then Reset.
        buttons->setCurrentRow(1);
        choose(available, "Separator");
        buttons->setCurrentRow(1);
        click(d, "add");
        EXPECT_EQ(buttonIds(bar)[1], 0u);
        EXPECT_EQ(bar->actions().size(), qsizetype(original.size() + 1));
        click(d, "down");
        EXPECT_EQ(buttonIds(bar)[2], 0u);
        click(d, "reset");
        EXPECT_EQ(buttonIds(bar), original);

        // Moves beyond the ends change nothing.
        buttons->setCurrentRow(0);
        click(d, "up");
        EXPECT_EQ(buttonIds(bar), original);
        ran = true;
        click(d, "close");
    });
    frame->OnCmdMsg(ID_CUSTOMIZE);
    EXPECT_TRUE(ran);
    EXPECT_EQ(buttonIds(bar), original);
    // The buttons still send their commands.
    EXPECT_EQ(bar->actions().front(), frame->commandAction(ID_FILE_NEW));
}

}  // namespace
