/*
 * Tests the About box and the short information box. MakeAboutTexts picks the licence file and the
 * caption for a language. Each dialog's OK button counts down once per tick and restarts when the
 * user clicks its text, and the About box's web label and licence button go out through the shell
 * service. ShortDeviceText turns a device record, its model and its state into lines. No real
 * timer runs: the tests call tick() themselves and read back what the fake shell service recorded.
 */
#include "app/AboutDialog.h"
#include "app/ShortInfoDialog.h"
#include "config/DeviceModel.h"
#include "config/DeviceRecord.h"
#include "i18n/Messages.h"
#include "link/DeviceState.h"
#include "session/ShortDeviceText.h"
#include "support/FakeShellService.h"
#include "support/TestFiles.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Looks a push button up among the form's children by its object name, the same name the language
// files use.
QPushButton *button(QWidget &form, const QString &name)
{
    return form.findChild<QPushButton *>(name);
}

TEST(AboutBox, LicenceFileFollowsTheInterfaceLanguage)
{
    Messages messages;
    // EN in either case picks the plain licence file; RU and any other language seen here, such as
    // DE, pick the _RU one.
    EXPECT_EQ(MakeAboutTexts(messages, u"EN"_s, u"/opt/q"_s).eulaPath, u"/opt/q/EULA.txt"_s);
    EXPECT_EQ(MakeAboutTexts(messages, u"en"_s, u"/opt/q"_s).eulaPath, u"/opt/q/EULA.txt"_s);
    EXPECT_EQ(MakeAboutTexts(messages, u"RU"_s, u"/opt/q"_s).eulaPath, u"/opt/q/EULA_RU.txt"_s);
    EXPECT_EQ(MakeAboutTexts(messages, u"DE"_s, u"/opt/q"_s).eulaPath, u"/opt/q/EULA_RU.txt"_s);
    // The caption comes from Messages even when the folder is empty.
    EXPECT_EQ(MakeAboutTexts(messages, u"RU"_s, {}).caption, messages.text(Msg::AboutProgram));
}

TEST(AboutBox, CountsDownClosesAndRestartsOnClicks)
{
    Messages messages;
    test::FakeShellService shell;
    AboutDialog box(MakeAboutTexts(messages, u"RU"_s, u"/nowhere"_s), shell);
    box.show();
    QPushButton *ok = button(box, u"cmdOK"_s);
    // The count starts at 30 seconds; the "&" marks the button's keyboard shortcut.
    EXPECT_EQ(ok->text(), u"&1. OK (30)"_s);

    box.tick();
    EXPECT_EQ(ok->text(), u"&1. OK (29)"_s);
    // A click in the text restarts the count at once: countdown() reads 30 before any further
    // tick.
    QTest::mouseClick(box.findChild<QPlainTextEdit *>(u"txtOTHER"_s)->viewport(), Qt::LeftButton);
    EXPECT_EQ(box.countdown(), 30);
    box.tick();
    // A click on the top label restarts it too, so the next text shows 30 again.
    QTest::mouseClick(box.findChild<QLabel *>(u"labTOP"_s), Qt::LeftButton);
    EXPECT_EQ(ok->text(), u"&1. OK (30)"_s);

    // Thirty ticks from 30 bring the button to 0, yet the box stays open; only the tick after 0
    // closes it and accepts.
    for (int i = 0; i < 30; ++i)
        box.tick();
    EXPECT_EQ(ok->text(), u"&1. OK (0)"_s);
    EXPECT_TRUE(box.isVisible());
    box.tick(); // the 31st second closes it
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST(AboutBox, WebLinkAndLicenceOpenThroughTheShell)
{
    test::TempHome home;
    Messages messages;
    test::FakeShellService shell;
    AboutTexts texts = MakeAboutTexts(messages, u"EN"_s, home.path());
    // Text after "|" is what the label shows; the part before it is the address the shell opens.
    texts.web = u"https://quillon.example/switchers|Our site"_s;
    AboutDialog box(texts, shell);
    box.show();

    auto *web = box.findChild<QLabel *>(u"labWEB"_s);
    EXPECT_EQ(web->text(), u"Our site"_s);
    QTest::mouseClick(web, Qt::LeftButton);
    EXPECT_EQ(shell.urls, QStringList { u"https://quillon.example/switchers"_s });

    // No licence file: the button does nothing.
    QTest::mouseClick(button(box, u"cmdEULA"_s), Qt::LeftButton);
    EXPECT_TRUE(shell.files.isEmpty());
    ASSERT_TRUE(test::writeBytes(home.file(u"EULA.txt"_s), "licence"));
    QTest::mouseClick(button(box, u"cmdEULA"_s), Qt::LeftButton);
    EXPECT_EQ(shell.files, QStringList { home.file(u"EULA.txt"_s) });

    // Without a "|" the label shows the whole address.
    texts.web = u"https://quillon.example/x"_s;
    AboutDialog plain(texts, shell);
    EXPECT_EQ(plain.findChild<QLabel *>(u"labWEB"_s)->text(), u"https://quillon.example/x"_s);
}

TEST(AboutBox, ShippedLicencesExist)
{
    // Reads the licence files from the shipped data folder, not from the test's home.
    EXPECT_TRUE(test::readBytes(test::shippedDataPath(u"EULA.txt"_s)).contains("MIT License"));
    EXPECT_TRUE(test::readBytes(test::shippedDataPath(u"EULA_RU.txt"_s)).contains("MIT"));
}

TEST(ShortInfo, SumsUpTheDevice)
{
    Messages messages;
    DeviceRecord record;
    record.Name = u"Зал 2"_s;
    record.IP = u"10.0.0.5"_s;
    record.LastCONN = u"tcp 10.0.0.5 23"_s;
    DeviceModel model;
    model.brand = u"Quillon"_s;
    model.model = u"QK-HM1616A"_s;
    model.inputs = 16;
    model.outputs = 16;
    model.description = u"<!--RU-->Матрица<!--EN-->Matrix"_s;
    DeviceState state;
    // Sizes the state for 16 inputs and 16 outputs before walls and multiviewer flags are set in
    // it.
    state.ResizeDeviceState(16, 16, 0);
    state.Walls[1].id = 1;
    state.Walls[3].id = 0;
    for (int o = 1; o <= 4; ++o)
        state.MvEnable[o] = u"ON"_s;
    for (int o = 9; o <= 12; ++o)
        state.MvEnable[o] = u"ON"_s;

    // The labels come from Messages whatever language is passed; the language only picks the part
    // of the model description behind its marker, here the English one.
    const QStringList lines = ShortDeviceText(record, model, state, messages, u"EN"_s).split(u"\r\n"_s);
    EXPECT_EQ(lines,
        (QStringList { u"Условное имя: Зал 2"_s, u"Внутреннее имя: "_s, u"Модель: Quillon QK-HM1616A"_s,
            u"IP-адрес: 10.0.0.5"_s, u"Тип связи: tcp 10.0.0.5 23"_s, u"Версия: "_s,
            u"Входов 16, Выходов 16"_s, u"Видеостена: Включено 2"_s, u"Мультивьюер: Включено 2"_s, QString(),
            u"Matrix"_s }));

    DeviceState bare;
    const QStringList off = ShortDeviceText(record, model, bare, messages, u"RU"_s).split(u"\r\n"_s);
    EXPECT_EQ(off.at(7), u"Видеостена: [не включена]"_s);
    EXPECT_EQ(off.at(8), u"Мультивьюер: [не включён]"_s);
    EXPECT_EQ(off.at(10), u"Матрица"_s);
}

TEST(ShortInfo, CountsDownFromTwentyAndRestartsOnAClickOnTheText)
{
    ShortInfoDialog box;
    box.setText(u"Условное имя: Зал"_s);
    // tick() appends the seconds in brackets to whatever text the button carries, so a translated
    // caption keeps its count.
    box.findChild<QPushButton *>(u"cmdOK"_s)->setText(u"Got it"_s); // as a language file would
    box.show();
    QPushButton *ok = button(box, u"cmdOK"_s);

    // This count runs from 20, and the first tick after show already shows 20.
    box.tick();
    EXPECT_EQ(ok->text(), u"Got it (20)"_s);
    box.tick();
    EXPECT_EQ(ok->text(), u"Got it (19)"_s);
    QTest::mouseClick(box.findChild<QPlainTextEdit *>(u"txt"_s)->viewport(), Qt::LeftButton);
    box.tick();
    EXPECT_EQ(ok->text(), u"Got it (20)"_s);

    for (int i = 0; i < 20; ++i)
        box.tick();
    // Unlike the About box, the tick that reaches 0 already closes this one.
    EXPECT_EQ(ok->text(), u"Got it (0)"_s);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
} // namespace qk
