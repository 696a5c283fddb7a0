/*
 * Checks how LoadModelCatalogue reads the model catalogue: key syntax and clamping, option lists,
 * text lists, the defaults entry and a missing file. It then checks that the catalogue shipped
 * with the program is complete and consistent, and how AppFolders finds the data folder. Entries
 * are 1-based: at(0) is the defaults entry, filled by keys that come before the first model line,
 * and count() leaves it out. loadLines writes given lines to a temporary file, so each test
 * controls the exact file content.
 */
#include "config/AppFolders.h"
#include "config/DeviceRegistry.h"
#include "config/ModelCatalogue.h"
#include "i18n/Messages.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

namespace {

// Writes the lines as a catalogue file (UTF-8 with mark, CR LF) and loads it.
ModelCatalogue loadLines(const QStringList &lines, CatalogueLoadReport *report = nullptr)
{
    // The folder and its file are removed when loadLines returns, so the catalogue must already be
    // read by then.
    QTemporaryDir dir;
    const QString path = dir.filePath(CatalogueFileName());
    writeBytes(path, "\xEF\xBB\xBF" + lines.join(u"\r\n"_s).toUtf8() + "\r\n");
    ModelCatalogue catalogue;
    LoadModelCatalogue(catalogue, path, report);
    return catalogue;
}

// Item 0 of an option list holds only its default in Label, so keys are collected from index 1.
QStringList codes(const OptionList &list)
{
    QStringList keys;
    for (qsizetype i = 1; i < list.size(); ++i)
        keys << list.at(i).Key;
    return keys;
}

} // namespace

TEST(CatalogueLoad, NumbersFlagsAndTextsFollowTheirSyntax)
{
    CatalogueLoadReport report;
    const ModelCatalogue c = loadLines(
        {
            u"; comment"_s,
            u"inputs=300"_s, // before the first model: the defaults entry
            u"model=A"_s,
            u"inputs=12abc"_s,
            u"outputs=abc"_s,
            u"audiooutputs=2.5"_s,
            u"presets=-5"_s,
            u"vwpresets=3.5"_s,
            u"useredidsupport=9"_s,
            u"hasperifrs485=1"_s,
            u"mayaudiomute=2"_s,
            u"mayoutputblank=0.4"_s,
            u"mayoutputfreeze=x"_s,
            u"Brand = Quillon "_s,
            u"brand=Later wins"_s,
            u"description=a;b=c"_s,
            u"ipsupport="_s,
            u"defaultipparameters=TCP,192.168.0.5,255.255.255.0,192.168.0.1,23"_s,
            u"signature=first,HM-1,HM-2"_s,
            u"KVM=1"_s,
            u"model"_s, // a bare model line opens a model with an empty name
            u"inputs=0"_s,
        },
        &report);

    EXPECT_TRUE(report.fileFound);
    // Unknown keys are reported in lower case, as the "KVM" line shows, and known keys match in
    // any case, as "Brand" does.
    EXPECT_EQ(report.ignoredKeys, QStringList { u"kvm"_s });
    ASSERT_EQ(c.count(), 2);
    // 300 is clamped to 128 in the defaults entry as well.
    EXPECT_EQ(c.at(0).inputs, 128); // clamped in the defaults entry too

    const DeviceModel &a = c.at(1);
    EXPECT_EQ(a.model, u"A"_s);
    // "12abc" reads as 12; "abc" reads as 0 and outputs is raised to 1, while presets -5 is raised
    // only to 0. 3.5 rounds to 4, useredidsupport 9 is clamped to 3, and a flag is set when its
    // value rounds to non-zero, so 2 sets one while 0.4 and "x" do not.
    EXPECT_EQ(a.inputs, 12);
    EXPECT_EQ(a.outputs, 1);
    EXPECT_EQ(a.audiooutputs, 2); // halves round to even
    EXPECT_EQ(a.presets, 0);
    EXPECT_EQ(a.vwpresets, 4);
    EXPECT_EQ(a.useredidsupport, 3);
    EXPECT_EQ(a.hasperifrs485, 1);
    EXPECT_TRUE(a.mayaudiomute);
    EXPECT_FALSE(a.mayoutputblank);
    EXPECT_FALSE(a.mayoutputfreeze);
    // A repeated key replaces the earlier value, and values are trimmed of spaces.
    EXPECT_EQ(a.brand, u"Later wins"_s);
    // Only the first '=' splits the line, and a ';' inside a value does not start a comment.
    EXPECT_EQ(a.description, u"a;b=c"_s);
    // An empty value clears ipsupport; entry 2 shows the built-in value it replaces.
    EXPECT_EQ(a.ipsupport, QString());
    // The connection parameters are stored in lower case.
    EXPECT_EQ(a.defaultipparameters, u"tcp,192.168.0.5,255.255.255.0,192.168.0.1,23"_s);
    EXPECT_EQ(a.signature, u"first,HM-1,HM-2"_s);

    // A "model" line without '=' still opens a new entry.
    EXPECT_EQ(c.at(2).model, QString());
    EXPECT_EQ(c.at(2).inputs, 1);
    EXPECT_EQ(c.at(2).outputs, 8); // a new entry starts from the built-in values, not entry 0
    EXPECT_EQ(c.at(2).ipsupport, u"tcp"_s);
}

TEST(CatalogueLoad, OptionListsAppendAndDefaultsMayComeFirst)
{
    const ModelCatalogue c = loadLines({
        u"model=A"_s,
        u"defaultinputaudiotype=ANALOG"_s,
        u"inputaudiotype=HDMI,Embedded"_s,
        u"inputaudiotype=ANALOG|LR , Analogue, left and right "_s,
        u"inputaudiotype=,,AUTO"_s,
        u"testpattern=3"_s,
        u"defaultmvaudio=WIN1"_s,
    });
    // A default line becomes item 0 with key "0"; each later line appends one item whose key and
    // label split at the first comma. Both are trimmed and the label keeps any further commas, and
    // leading commas are skipped.
    const DeviceModel &a = c.at(1);
    ASSERT_EQ(a.inputaudiotype.size(), 4);
    EXPECT_EQ(a.inputaudiotype.at(0), (OptionItem { u"0"_s, u"ANALOG"_s, {} }));
    EXPECT_EQ(a.inputaudiotype.at(1), (OptionItem { u"HDMI"_s, u"Embedded"_s, {} }));
    EXPECT_EQ(a.inputaudiotype.at(2), (OptionItem { u"ANALOG|LR"_s, u"Analogue, left and right"_s, {} }));
    EXPECT_EQ(a.inputaudiotype.at(3), (OptionItem { u"AUTO"_s, QString(), {} })); // leading commas skipped
    // A key's '|' alternatives match on their own, so "LR" and "ANALOG" both find item 2 rather
    // than the default. A key that is found nowhere gives the default label.
    EXPECT_EQ(FindOption(a.inputaudiotype, u"LR"_s), 2);
    EXPECT_EQ(FindOption(a.inputaudiotype, u"ANALOG"_s), 2);
    EXPECT_EQ(OptionLabelOf(a.inputaudiotype, u"SPDIF"_s), u"ANALOG"_s);

    // Without a default line item 0 has an empty label; with only a default line there are no
    // choices.
    EXPECT_EQ(a.testpattern.at(0).Label, QString());
    EXPECT_EQ(codes(a.testpattern), QStringList { u"3"_s });
    EXPECT_EQ(a.mvaudio.at(0).Label, u"WIN1"_s);
    EXPECT_EQ(codes(a.mvaudio), QStringList());
    // A list the file never names keeps its built-in default.
    EXPECT_EQ(a.rotation.at(0).Label, u"0"_s);
}

TEST(CatalogueLoad, TextListsResetOnEveryLineAndKeepTheirDefaultAfterThem)
{
    // Each combauds line replaces the whole list, element 0 included, so a defaultcombaud written
    // before it is lost and one written after it is kept. Empty and blank items are skipped,
    // perifrs485defaultcombaud sets element 0 of its own list, and a model without these lines
    // keeps the built-in list.
    const ModelCatalogue c = loadLines({
        u"model=Lost default"_s,
        u"defaultcombaud=57600"_s,
        u"combauds=9600,19200"_s,
        u"model=Replaced"_s,
        u"combauds=1200"_s,
        u"combauds=,9600, ,19200,,"_s,
        u"defaultcombaud=19200"_s,
        u"perifrs485defaultcombaud=4800"_s,
        u"model=None"_s,
    });
    EXPECT_EQ(c.at(1).combauds, (QStringList { QString(), u"9600"_s, u"19200"_s }));
    EXPECT_EQ(c.at(2).combauds, (QStringList { u"19200"_s, u"9600"_s, u"19200"_s }));
    EXPECT_EQ(c.at(2).perifrs485combauds, QStringList { u"4800"_s });
    EXPECT_EQ(c.at(3).combauds, QStringList { u"9600"_s });
}

TEST(CatalogueLoad, MissingFileLeavesOnlyTheDefaultsEntry)
{
    ModelCatalogue c = loadLines({ u"model=A"_s });
    ASSERT_EQ(c.count(), 1);
    CatalogueLoadReport report;
    // Loading a missing file empties the catalogue and puts the built-in values back into the
    // defaults entry.
    LoadModelCatalogue(c, u"/nonexistent/Quillon_Kestrelix_Devices.ini"_s, &report);
    EXPECT_FALSE(report.fileFound);
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.at(0).inputs, 8);
}

TEST(ShippedCatalogue, LoadsWithoutIgnoredKeysAndEveryModelIsComplete)
{
    ModelCatalogue c;
    CatalogueLoadReport report;
    LoadModelCatalogue(c, shippedDataPath(CatalogueFileName()), &report);
    ASSERT_TRUE(report.fileFound);
    EXPECT_EQ(report.ignoredKeys, QStringList());
    ASSERT_GE(c.count(), 5);

    QSet<QString> names;
    QSet<QString> factoryNames;
    // Models are indexed 1 to count(); index 0 is the defaults entry.
    for (int i = 1; i <= c.count(); ++i) {
        const DeviceModel &m = c.at(i);
        SCOPED_TRACE(m.model.toStdString());
        EXPECT_FALSE(m.model.isEmpty());
        // Names are compared in lower case, so two models may not differ only by case.
        EXPECT_FALSE(names.contains(m.model.toLower()));
        names.insert(m.model.toLower());
        EXPECT_FALSE(m.brand.isEmpty());
        EXPECT_TRUE(m.description.contains(u"<!--RU-->"_s) && m.description.contains(u"<!--EN-->"_s));
        EXPECT_TRUE(m.illustration.endsWith(u".png"_s));

        // Every factory name identifies its own model, and no two models share one.
        const QStringList pieces = m.signature.split(u',');
        ASSERT_GE(pieces.size(), 2);
        for (const QString &factory : pieces.mid(1)) {
            EXPECT_FALSE(factoryNames.contains(factory)) << factory.toStdString();
            factoryNames.insert(factory);
            EXPECT_EQ(FindModel(c, {}, factory), i);
        }

        // Every list the dialogs offer has choices, and its default is one of them.
        const struct
        {
            const char *name;
            const OptionList &list;
            bool hasDefault;
        } lists[] = {
            { "inreserve", m.inreserve, true },
            { "inputaudiotype", m.inputaudiotype, true },
            { "outputresolution", m.outputresolution, true },
            { "rotation", m.rotation, true },
            { "nosignal", m.nosignal, true },
            { "outputmode", m.outputmode, true },
            { "testpattern", m.testpattern, false },
            { "mvaudio", m.mvaudio, true },
            { "communicationtype", m.communicationtype, true },
            { "edidmode", m.edidmode, true },
        };
        for (const auto &l : lists) {
            SCOPED_TRACE(l.name);
            EXPECT_GE(OptionCount(l.list), 1);
            if (l.hasDefault) {
                // The default's label must resolve to one of the choices, meaning a non-zero
                // index.
                EXPECT_NE(FindOption(l.list, l.list.at(0).Label), 0) << l.list.at(0).Label.toStdString();
            }
            for (qsizetype k = 1; k < l.list.size(); ++k)
                EXPECT_FALSE(l.list.at(k).Key.isEmpty());
        }
        EXPECT_GE(m.combauds.size(), 2);
        // Element 0 of combauds is the default speed and must be one of the speeds offered.
        EXPECT_TRUE(m.combauds.mid(1).contains(m.combauds.at(0)));
        for (const QString &key : codes(m.inreserve))
            EXPECT_TRUE(key == u"0" || key == u"1" || key == u"2");
        // The device writes resolutions as WIDTHxHEIGHT..., which must find an item.
        EXPECT_NE(FindOption(m.outputresolution, u"1920x1080p60"_s), 0);
        // A model with no IP support must offer only the "com" connection; otherwise its default
        // IP parameters must have five parts and start with "tcp,".
        if (m.ipsupport.isEmpty()) {
            EXPECT_EQ(codes(m.communicationtype), QStringList { u"com"_s });
        } else {
            EXPECT_EQ(m.defaultipparameters.split(u',').size(), 5);
            EXPECT_TRUE(m.defaultipparameters.startsWith(u"tcp,"_s));
        }
    }
}

TEST(ShippedCatalogue, CoversEveryFeatureOfTheFamily)
{
    ModelCatalogue c;
    LoadModelCatalogue(c, shippedDataPath(CatalogueFileName()));
    const Messages messages;
    DeviceRegistry registry(c, messages);

    // Each flag needs one model with that set of features, and together they show the shipped
    // catalogue covers them all.
    bool serialOnly4x4 = false, nineOutputs = false, full8x8 = false, peripherals16 = false;
    QSet<QString> connections;
    for (int i = 1; i <= c.count(); ++i) {
        const DeviceModel &m = c.at(i);
        serialOnly4x4 |= m.inputs == 4 && m.outputs == 4 && m.ipsupport.isEmpty() && m.presets == 8
            && m.combauds.size() > 2;
        nineOutputs |= m.outputs == 9;
        full8x8 |= m.inputs == 8 && m.outputs == 8 && m.mayoutputfreeze && m.mayoutputblank && m.mayaudiomute
            && m.useredidsupport == 3 && m.presets == 16 && m.vwpresets > 0 && OptionCount(m.mvaudio) == 5;
        peripherals16 |= m.inputs == 16 && m.outputs == 16 && m.audiooutputs == 2 && m.presets == 32
            && OptionCount(m.perifrelay) == 4 && OptionCount(m.perifrs232) == 2
            && OptionCount(m.perifrs485) == 1 && m.perifrs232combauds.size() > 2
            && m.perifrs485combauds.size() > 2 && OptionCount(m.perifgpio) > 0 && OptionCount(m.perifgpi) > 0
            && OptionCount(m.perifgpo) > 0 && !m.perifillustration.isEmpty() && m.hasperifrs485 > 0;
        DeviceRecord record;
        // Typ is the 1-based catalogue index the registry uses to pick the model.
        record.Typ = i;
        registry.SetDefaultConnection(record);
        // At least four distinct connection and speed pairs must result across the models.
        connections.insert(record.LastCONN + u" @"_s + m.combauds.at(0));
    }
    EXPECT_TRUE(serialOnly4x4);
    EXPECT_TRUE(nineOutputs);
    EXPECT_TRUE(full8x8);
    EXPECT_TRUE(peripherals16);
    EXPECT_GE(connections.size(), 4);
}

TEST(AppFolders, FindsTheDataBesideTheExecutableOrInTheInstalledShareFolder)
{
    // An installed tree: <prefix>/bin and <prefix>/share/quillon-kestrelix.
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(u"bin"_s);
    const QString share = prefix.filePath(u"share/quillon-kestrelix"_s);
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(share));
    // The data folder of an installed tree is found from the bin folder through the sibling share
    // folder.
    EXPECT_EQ(InstalledDataFolder(bin), share);

    // Neither holds a catalogue: the executable's folder, as a build tree without data.
    EXPECT_EQ(ApplicationFolder(bin), bin);
    writeBytes(share + u'/' + CatalogueFileName(), "model=A\r\n");
    // Once the share folder holds a catalogue, it is chosen over an executable folder without one.
    EXPECT_EQ(ApplicationFolder(bin), share);
    // A build tree keeps its data beside the executable; that wins.
    writeBytes(bin + u'/' + CatalogueFileName(), "model=B\r\n");
    // A catalogue beside the executable takes precedence over the share folder.
    EXPECT_EQ(ApplicationFolder(bin), bin);
}
