/*
 * Tests ApplyLanguageToForm and FormControls on a small widget tree. The tree holds a menu,
 * control arrays marked through SetControlIndex, a group box, and a nested dialog. The first test
 * writes a CRLF-joined language file into a temporary home and loads it with
 * Language::LoadLanguageFile. It then checks which "Name=" entries of the form's chapter set each
 * control's caption, text, tooltip and tag. The second test checks which controls FormControls
 * lists and in what order.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "i18n/Language.h"
#include "i18n/ui/ApplyLanguageToForm.h"
#include "i18n/ui/FormControls.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;
using namespace qk;
using namespace qk::test;

namespace {

// Creates a child owned by its Qt parent and names it; an index of 0 or more makes the child an
// element of a control array, and -1 leaves it a single control.
template<typename T, typename P> T *named(P *parent, const QString &name, int index = -1)
{
    auto *o = new T(parent);
    o->setObjectName(name);
    if (index >= 0)
        SetControlIndex(o, index);
    return o;
}

// A small window with a menu, a control array, a frame and a window of its own inside.
struct Window
{
    // The form's object name is the chapter name that the language file must use.
    Window()
    {
        form.setObjectName(u"frmSETTINGS"_s);
        form.setWindowTitle(u"Настройки"_s);
        auto *bar = new QMenuBar(&form);
        file = named<QMenu>(bar, u"mnuFILE"_s);
        file->setTitle(u"Файл"_s);
        bar->addMenu(file);
        // The object name is set after addAction, so the "Name=mnuEXIT" entry finds the action
        // itself, not the menu.
        exit = file->addAction(u"Выход"_s);
        exit->setObjectName(u"mnuEXIT"_s);
        // Four labels share the name "lab" with indexes 0..3, so entries can address "lab" as a
        // whole or "lab 3" alone.
        for (int i = 0; i < 4; ++i) {
            lab[i] = named<QLabel>(&form, u"lab"_s, i);
            lab[i]->setText(u"метка"_s);
        }
        for (int i = 0; i < 2; ++i)
            opt[i] = named<QRadioButton>(&form, u"opt"_s, i);
        frame = named<QGroupBox>(&form, u"fraLINK"_s);
        ok = named<QPushButton>(frame, u"cmdOK"_s);
        ok->setText(u"Применить"_s);
        multi = named<QLabel>(frame, u"labMULTI"_s);
        single = named<QLabel>(&form, u"labONE"_s);
        single->setText(u"один"_s);
        ip = named<QLineEdit>(&form, u"txtIP"_s);
        // A QDialog child is a window of its own: its label must not be translated under
        // frmSETTINGS.
        inner = named<QDialog>(&form, u"frmINNER"_s);
        innerLabel = named<QLabel>(inner, u"labINNER"_s);
        innerLabel->setText(u"внутри"_s);
        // The frame sits in a layout; its children cmdOK and labMULTI are still found by name
        // through the object tree.
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(frame);
    }

    // The form is a value member and owns every widget below through Qt parent-child links; the
    // pointers that follow do not own anything.
    QWidget form;
    QMenu *file;
    QAction *exit;
    QLabel *lab[4];
    QRadioButton *opt[2];
    QGroupBox *frame;
    QPushButton *ok;
    QLabel *multi;
    QLabel *single;
    QLineEdit *ip;
    QDialog *inner;
    QLabel *innerLabel;
};

} // namespace

TEST(ApplyLanguageToForm, SetsTheTextsOfTheFirstMatchingEntries)
{
    TempHome home;
    // For each control only the first matching entry counts, whether it names the whole array or
    // one element. So "lab 3" is matched by its own entry, while "opt 1" is already matched by
    // "opt". Entries under frmMAIN_MDI belong to another form.
    const QStringList lines = {
        u";"_s,
        u"Language=English"_s,
        u"Chapter=frmSETTINGS"_s,
        u"Caption=Settings"_s,
        u"Tooltip=form tip"_s,
        u"Name=mnuFILE"_s,
        u"Caption=&File"_s,
        u"Name=mnuEXIT"_s,
        u"Caption=E&xit"_s,
        u"Tooltip=Leave"_s,
        u"Name=lab 3"_s,
        u"Caption=third"_s,
        u"Name=lab"_s,
        u"Caption=any label"_s,
        u"Tag=L"_s,
        u"Name=lab 3"_s,
        u"Caption=not the first"_s,
        u"Name=opt"_s,
        u"Caption=any option"_s,
        u"Name=opt 1"_s,
        u"Caption=not the first"_s,
        u"Name=fraLINK"_s,
        u"Caption=Link"_s,
        u"Name=cmdOK"_s,
        u"Caption=a\\|b"_s,
        u"Name=cmdOK"_s,
        u"Caption=second"_s,
        u"Name=labMULTI"_s,
        u"Caption=a|b"_s,
        u"Name=labONE 2"_s,
        u"Caption=element only"_s,
        u"Name=txtIP"_s,
        u"Text=10.0.0.1"_s,
        u"Tooltip=Address"_s,
        u"Tag=ip"_s,
        u"Name=labINNER"_s,
        u"Caption=inner window"_s,
        u"Chapter=frmMAIN_MDI"_s,
        u"Name=cmdOK"_s,
        u"Caption=other form"_s,
    };
    // Lines are joined with CRLF and written as UTF-8; the file name carries the language code
    // that LoadLanguageFile is given.
    ASSERT_TRUE(writeBytes(home.file(u"Quillon_Kestrelix_EN.lng"_s), lines.join(u"\r\n"_s).toUtf8()));
    Language language;
    language.LoadLanguageFile(home.path(), u"EN"_s);

    Window w;
    ApplyLanguageToForm(language, &w.form);

    EXPECT_EQ(w.form.windowTitle(), u"Settings"_s);
    EXPECT_EQ(w.form.toolTip(), u"form tip"_s);
    EXPECT_EQ(w.file->title(), u"&File"_s);
    EXPECT_EQ(w.exit->text(), u"E&xit"_s);
    EXPECT_EQ(w.exit->toolTip(), u"Leave"_s);
    // The element entry wins for lab 3, and its missing Tag is not filled from the later "lab"
    // entry.
    EXPECT_EQ(w.lab[3]->text(), u"third"_s);
    EXPECT_EQ(ControlTag(w.lab[3]), QString());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.lab[i]->text(), u"any label"_s);
        EXPECT_EQ(ControlTag(w.lab[i]), u"L"_s);
    }
    EXPECT_EQ(w.opt[0]->text(), u"any option"_s);
    EXPECT_EQ(w.opt[1]->text(), u"any option"_s);
    EXPECT_EQ(w.frame->title(), u"Link"_s);
    // An escaped "\|" arrives as a literal pipe, while the bare "|" for labMULTI arrives as a line
    // break shown as a single "\n".
    EXPECT_EQ(w.ok->text(), u"a|b"_s);
    EXPECT_EQ(w.multi->text(), u"a\nb"_s);
    EXPECT_EQ(w.single->text(), u"один"_s); // an element entry does not touch a single control
    EXPECT_EQ(w.ip->text(), u"10.0.0.1"_s);
    EXPECT_EQ(w.ip->toolTip(), u"Address"_s);
    EXPECT_EQ(ControlTag(w.ip), u"ip"_s);
    EXPECT_EQ(w.innerLabel->text(), u"внутри"_s); // another window is translated on its own

    // Applying again with no language leaves every text as it is: there is no way to empty a text.
    ApplyLanguageToForm(Language(), &w.form);
    EXPECT_EQ(w.form.windowTitle(), u"Settings"_s);
    EXPECT_EQ(w.lab[3]->text(), u"third"_s);
}

// Only named controls are listed, in the order Window created them, with an element's index
// appended. The form itself, the inner dialog and its label, and the unnamed menu bar are not
// listed.
TEST(FormControls, ListsNamedControlsInObjectOrder)
{
    Window w;
    QStringList seen;
    for (const FormControl &c : FormControls(&w.form))
        seen << (c.index >= 0 ? c.name + u' ' + QString::number(c.index) : c.name);
    EXPECT_EQ(seen,
        (QStringList { u"mnuFILE"_s, u"mnuEXIT"_s, u"lab 0"_s, u"lab 1"_s, u"lab 2"_s, u"lab 3"_s, u"opt 0"_s,
            u"opt 1"_s, u"fraLINK"_s, u"cmdOK"_s, u"labMULTI"_s, u"labONE"_s, u"txtIP"_s }));
}
