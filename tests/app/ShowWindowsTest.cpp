// The --show table names windows and buttons that exist: a renamed control fails here, not as a
// screenshot that waits for a button in vain.

#include "AppRig.h"

#include "app/ShowWindows.h"

#include <QAbstractButton>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

TEST(ShowWindows, EveryRowNamesWindowsAndButtonsThatExist)
{
    test::AppRig rig;
    MainWindow &main = rig.start();
    const FormRegistry &forms = rig.context->forms;

    // Every button of every registered window, for the clicks, which happen in whichever
    // window the row's way in has on top.
    QSet<QString> buttons;
    for (const QString &form : forms.formNames()) {
        const std::unique_ptr<QWidget> window = forms.createForm(form);
        for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
            buttons.insert(b->objectName());
    }

    QSet<QString> names;
    for (const ShowWindow &row : ShowWindows()) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_FALSE(names.contains(row.name)) << "twice in the table";
        names.insert(row.name);
        EXPECT_EQ(FindShowWindow(row.name), &row);
        EXPECT_EQ(row.open == nullptr, row.form == main.objectName())
            << "only the main window needs no way in";
        for (const QString &click : row.clicks)
            EXPECT_TRUE(buttons.contains(click)) << click.toStdString();
        if (!forms.contains(row.form)) {
            EXPECT_EQ(row.form, u"frmABOUT"_s) << "not a registered window";
            continue;
        }
        if (!row.readyWhen.isEmpty()) {
            const std::unique_ptr<QWidget> window = forms.createForm(row.form);
            EXPECT_NE(window->findChild<QAbstractButton *>(row.readyWhen), nullptr)
                << row.readyWhen.toStdString();
        }
    }
    EXPECT_EQ(FindShowWindow(u"nowhere"_s), nullptr);
}

} // namespace
} // namespace qk
