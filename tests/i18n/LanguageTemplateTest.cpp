/*
 * Builds a fixed set of forms, writes a language template from them, and compares the written
 * bytes to a fixture file. The fixture holds a "{VERSION}" marker, which is first replaced with
 * the version from Version.h. The second test points the writer at a folder that does not exist
 * and checks the failure result.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "Version.h"
#include "i18n/LanguageTemplate.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;
using namespace qk;
using namespace qk::test;

namespace {

// Index comes last and defaults to -1, since most controls here are not array elements.
ControlTexts control(const QString &name, ControlKind kind, const QString &caption,
    const QString &tooltip = {}, const QString &tag = {}, const QString &text = {}, int index = -1)
{
    ControlTexts c;
    c.name = name;
    c.kind = kind;
    c.caption = caption;
    c.tooltip = tooltip;
    c.tag = tag;
    c.text = text;
    c.index = index;
    return c;
}

// The forms of the golden template: every per-kind rule once, forms registered out of order.
QList<FormTexts> goldenForms()
{
    FormTexts settings { u"frmSETTINGS"_s, u"Настройки"_s, u"empty"_s, {} };
    settings.controls = {
        control(u"chkPOLL"_s, ControlKind::CheckBox, u"Опрос прибора"_s),
        control(u"cmdOK"_s, ControlKind::CommandButton, u"OK"_s, u"Применить"_s),
    };
    FormTexts about { u"frmABOUT"_s, u"О программе"_s, {},
        { control(u"labV"_s, ControlKind::Label, u"v"_s) } };
    FormTexts main { u"frmMAIN_MDI"_s, u"Quillon Kestrelix"_s, {}, {} };
    // Covers array elements (mnuIN 0 and 1), a "-" caption, empty captions, names ending in "_",
    // "empty" tags and captions with line breaks or "|". It also includes combo boxes, text boxes,
    // images and an Other control; how each one is written is fixed by the fixture.
    main.controls = {
        control(u"mnuFILE"_s, ControlKind::MenuItem, u"&Файл"_s),
        control(u"mnuIN"_s, ControlKind::MenuItem, u"Вход 1"_s, {}, {}, {}, 0),
        control(u"mnuIN"_s, ControlKind::MenuItem, u"Вход 2"_s, {}, {}, {}, 1),
        control(u"mnuSEP1"_s, ControlKind::MenuItem, u"-"_s),
        control(u"mnuBLANK"_s, ControlKind::MenuItem, QString()),
        control(u"mnuHIDDEN_"_s, ControlKind::MenuItem, u"Служебный"_s, u"not written"_s, u"empty"_s),
        control(u"labSTATUS"_s, ControlKind::Label, u"Связь"_s, u"Состояние\nсвязи"_s, u"t1"_s),
        control(u"labNOTE_"_s, ControlKind::Label, u"x"_s),
        control(u"labOFF"_s, ControlKind::Label, u"y"_s, {}, u"empty"_s),
        control(u"labNONE"_s, ControlKind::Label, QString()),
        control(u"fraLINK"_s, ControlKind::Frame, QString(), u"Связь с прибором"_s),
        control(u"labLINES"_s, ControlKind::Label, u"a\nb|c"_s),
        control(u"lstMODEL"_s, ControlKind::ComboBox, u"ignored"_s, u"Модель прибора"_s),
        control(u"lstPLAIN"_s, ControlKind::ComboBox, u"ignored"_s),
        control(u"txtIP"_s, ControlKind::TextBox, QString(), u"Адрес"_s, {}, u"192.168.0.1"_s),
        control(u"txtEMPTY"_s, ControlKind::TextBox, QString()),
        control(u"imgLOGO"_s, ControlKind::Image, u"z"_s, u"Логотип"_s, u"tag"_s),
        control(u"imgBARE"_s, ControlKind::Image, u"z"_s),
        control(u"tmrPOLL"_s, ControlKind::Other, u"q"_s, u"w"_s),
    };
    return { settings, about, main };
}

QByteArray goldenTemplate()
{
    QByteArray bytes = readBytes(fixturePath(u"language_template/Quillon_Kestrelix_.lng"_s));
    // The version comes from the three Version.h constants, for example "1.0.1".
    const QString version = u"%1.%2.%3"_s.arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
    return bytes.replace("{VERSION}", version.toUtf8());
}

} // namespace

TEST(LanguageTemplate, WritesTheCanonicalLayout)
{
    TempHome home;
    const LanguageTemplateResult result = WriteLanguageTemplate(home.path(), goldenForms());
    // An ASSERT is used here because, without a written file, the comparison below means nothing;
    // the writer's error is printed.
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.path, home.file(u"Quillon_Kestrelix_.lng"_s));
    EXPECT_TRUE(result.error.isEmpty());

    const QByteArray written = readBytes(result.path);
    const QByteArray expected = goldenTemplate();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(written, expected);
    // On a mismatch, the first differing line is reported, numbered from 1. Only lines up to the
    // shorter length are compared, so a difference in length alone leaves just the EXPECT_EQ
    // failure.
    if (written != expected) {
        const QList<QByteArray> a = written.split('\n'), b = expected.split('\n');
        for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i) {
            if (a[i] != b[i]) {
                ADD_FAILURE() << "first difference at line " << i + 1 << ": " << a[i].toStdString() << " vs "
                              << b[i].toStdString();
                break;
            }
        }
    }
}

TEST(LanguageTemplate, ReportsAFolderItCannotWriteTo)
{
    TempHome home;
    // The folder is nested and missing. The result still names the intended file, and no file may
    // be created.
    const LanguageTemplateResult result
        = WriteLanguageTemplate(home.file(u"no/such/folder"_s), goldenForms());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.path, home.file(u"no/such/folder/Quillon_Kestrelix_.lng"_s));
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(QFile::exists(result.path));
}
