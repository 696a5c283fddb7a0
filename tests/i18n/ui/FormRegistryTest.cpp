/*
 * Builds three fake windows through factory functions and registers them in a FormRegistry. It
 * checks the registry's order, lookup and replacement rules. It then compares the file written by
 * WriteLanguageTemplate byte for byte with a fixture, after putting the build version into the
 * fixture's "{VERSION}" mark. The windows cover arrays, separators, blank and tagged actions,
 * multi-line texts, images, a timer and a spin box.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "Version.h"
#include "i18n/ui/FormControls.h"
#include "i18n/ui/FormRegistry.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;
using namespace qk;
using namespace qk::test;

namespace {

template<typename T, typename P> T *named(P *parent, const QString &name)
{
    auto *o = new T(parent);
    o->setObjectName(name);
    return o;
}

// Sets the tooltip even when it is empty, so an empty default tooltip is stored explicitly.
QLabel *label(QWidget *parent, const QString &name, const QString &text, const QString &tooltip = {})
{
    auto *l = named<QLabel>(parent, name);
    l->setText(text);
    l->setToolTip(tooltip);
    return l;
}

std::unique_ptr<QWidget> mainWindow()
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName(u"frmMAIN_MDI"_s);
    form->setWindowTitle(u"Quillon Kestrelix"_s);
    auto *bar = new QMenuBar(form.get());
    QMenu *file = bar->addMenu(u"&Файл"_s);
    file->setObjectName(u"mnuFILE"_s);
    // Both the QMenu and its menuAction carry the name mnuFILE.
    file->menuAction()->setObjectName(u"mnuFILE"_s);
    // Two actions named mnuIN with indexes 0 and 1 form a control array.
    for (int i = 0; i < 2; ++i) {
        QAction *in = file->addAction(u"Вход %1"_s.arg(i + 1));
        in->setObjectName(u"mnuIN"_s);
        SetControlIndex(in, i);
    }
    file->addSeparator()->setObjectName(u"mnuSEP1"_s);
    // An action whose text is empty.
    file->addAction(QString())->setObjectName(u"mnuBLANK"_s);
    QAction *hidden = file->addAction(u"Служебный"_s);
    hidden->setObjectName(u"mnuHIDDEN_"_s);
    // The tag "empty" is set on a control that has a text, to show how such a control appears in
    // the template.
    SetControlTag(hidden, u"empty"_s);

    QLabel *status = label(form.get(), u"labSTATUS"_s, u"Связь"_s, u"Состояние\nсвязи"_s);
    SetControlTag(status, u"t1"_s);
    label(form.get(), u"labNOTE_"_s, u"x"_s);
    SetControlTag(label(form.get(), u"labOFF"_s, u"y"_s), u"empty"_s);
    label(form.get(), u"labNONE"_s, QString());
    auto *frame = named<QGroupBox>(form.get(), u"fraLINK"_s);
    frame->setToolTip(u"Связь с прибором"_s);
    // The text holds both a line break and a pipe, the two characters EscapeLanguageText changes.
    label(frame, u"labLINES"_s, u"a\nb|c"_s);
    auto *model = named<QComboBox>(form.get(), u"lstMODEL"_s);
    // A combo box with an item, next to one without any.
    model->addItem(u"ignored"_s);
    model->setToolTip(u"Модель прибора"_s);
    named<QComboBox>(form.get(), u"lstPLAIN"_s);
    auto *ip = named<QLineEdit>(form.get(), u"txtIP"_s);
    ip->setText(u"192.168.0.1"_s);
    ip->setToolTip(u"Адрес"_s);
    named<QLineEdit>(form.get(), u"txtEMPTY"_s);
    // A spin box has a line edit inside that is not a control of the window.
    named<QSpinBox>(form.get(), u"txtCOUNT"_s)->setToolTip(QString());
    QLabel *logo = label(form.get(), u"imgLOGO"_s, u"z"_s, u"Логотип"_s);
    // Marks the label as an image control; a second image below has no tooltip.
    SetControlKind(logo, ControlKind::Image);
    SetControlKind(label(form.get(), u"imgBARE"_s, u"z"_s), ControlKind::Image);
    // A QTimer is a QObject but not a widget.
    named<QTimer>(form.get(), u"tmrPOLL"_s);
    return form;
}

std::unique_ptr<QWidget> settingsWindow()
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName(u"frmSETTINGS"_s);
    form->setWindowTitle(u"Настройки"_s);
    // The tag is set on the form itself, not on a control.
    SetControlTag(form.get(), u"empty"_s);
    named<QCheckBox>(form.get(), u"chkPOLL"_s)->setText(u"Опрос прибора"_s);
    auto *ok = named<QPushButton>(form.get(), u"cmdOK"_s);
    ok->setText(u"OK"_s);
    ok->setToolTip(u"Применить"_s);
    return form;
}

std::unique_ptr<QWidget> aboutWindow()
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName(u"frmABOUT"_s);
    label(form.get(), u"labV"_s, u"v"_s);
    return form;
}

} // namespace

TEST(FormRegistry, TemplateOfTheRegisteredWindowsIsCanonical)
{
    FormRegistry registry;
    registry.registerForm(u"frmSETTINGS"_s, &settingsWindow);
    registry.registerForm(u"frmABOUT"_s, &aboutWindow);
    // This factory returns null; the next call replaces it under the same name.
    registry.registerForm(u"frmMAIN_MDI"_s, [] { return std::unique_ptr<QWidget>(); });
    registry.registerForm(u"frmMAIN_MDI"_s, &mainWindow); // a second registration replaces the first
    // Names stay in first-registration order: replacing frmMAIN_MDI does not move it to the end.
    EXPECT_EQ(registry.formNames(), (QStringList { u"frmSETTINGS"_s, u"frmABOUT"_s, u"frmMAIN_MDI"_s }));
    EXPECT_TRUE(registry.contains(u"frmABOUT"_s));
    EXPECT_FALSE(registry.contains(u"frmVW"_s));
    // An unregistered name gives a null window.
    EXPECT_EQ(registry.createForm(u"frmVW"_s), nullptr);

    TempHome home;
    // Writes the template into the temporary home; result.path names the written file.
    const LanguageTemplateResult result = WriteLanguageTemplate(home.path(), registry);
    ASSERT_TRUE(result.ok) << result.error.toStdString();

    QByteArray expected = readBytes(fixturePath(u"language_template/Quillon_Kestrelix_.lng"_s));
    // The fixture marks the version with "{VERSION}"; it is replaced by major.minor.revision, for
    // example "1.2.3".
    expected.replace(
        "{VERSION}", u"%1.%2.%3"_s.arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision).toUtf8());
    // Checked after reading so that an unreadable fixture fails here instead of comparing an empty
    // expectation.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(readBytes(result.path), expected);
}
