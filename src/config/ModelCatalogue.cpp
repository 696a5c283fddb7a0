/*
 * Fills a ModelCatalogue from a key=value catalogue file. LoadModelCatalogue resets the catalogue
 * and passes each pair to ApplyCatalogueLine, which looks up the lower-cased key in static tables
 * of member pointers, one table per kind of value. A "model" line opens a new entry and every
 * other key edits the last entry, so line order decides which model a value belongs to. FindModel
 * then searches entries 1..N by name and, failing that, by signature.
 */
#include "config/ModelCatalogue.h"

#include "base/IniFile.h"
#include "base/TextNumbers.h"
#include "base/TextTokens.h"

#include <QHash>

namespace qk {

namespace {

using namespace Qt::StringLiterals;

// A numeric member with the bounds handed to ClampInt together with the value's leading number.
struct NumberField
{
    int DeviceModel::*field;
    int low;
    int high;
};

// Built once on first use; the keys are lower case because ApplyCatalogueLine lowers the key
// before looking it up.
const QHash<QString, NumberField> &numberKeys()
{
    static const QHash<QString, NumberField> keys = {
        { u"inputs"_s, { &DeviceModel::inputs, 1, 128 } },
        { u"outputs"_s, { &DeviceModel::outputs, 1, 128 } },
        { u"audiooutputs"_s, { &DeviceModel::audiooutputs, 0, 128 } },
        { u"presets"_s, { &DeviceModel::presets, 0, 256 } },
        { u"vwpresets"_s, { &DeviceModel::vwpresets, 0, 256 } },
        { u"useredidsupport"_s, { &DeviceModel::useredidsupport, 0, 3 } },
        { u"hasperifrs485"_s, { &DeviceModel::hasperifrs485, 0, 2 } },
    };
    return keys;
}

const QHash<QString, QString DeviceModel::*> &textKeys()
{
    static const QHash<QString, QString DeviceModel::*> keys = {
        { u"brand"_s, &DeviceModel::brand },
        { u"description"_s, &DeviceModel::description },
        { u"illustration"_s, &DeviceModel::illustration },
        { u"ipsupport"_s, &DeviceModel::ipsupport },
        { u"perifillustration"_s, &DeviceModel::perifillustration },
    };
    return keys;
}

const QHash<QString, bool DeviceModel::*> &flagKeys()
{
    static const QHash<QString, bool DeviceModel::*> keys = {
        { u"nosignaleachout"_s, &DeviceModel::nosignaleachout },
        { u"nosignalcanread"_s, &DeviceModel::nosignalcanread },
        { u"mayaudiomute"_s, &DeviceModel::mayaudiomute },
        { u"mayoutputfreeze"_s, &DeviceModel::mayoutputfreeze },
        { u"mayoutputblank"_s, &DeviceModel::mayoutputblank },
    };
    return keys;
}

const QHash<QString, OptionList DeviceModel::*> &optionKeys()
{
    static const QHash<QString, OptionList DeviceModel::*> keys = {
        { u"inputaudiotype"_s, &DeviceModel::inputaudiotype },
        { u"inreserve"_s, &DeviceModel::inreserve },
        { u"mvaudio"_s, &DeviceModel::mvaudio },
        { u"outputresolution"_s, &DeviceModel::outputresolution },
        { u"rotation"_s, &DeviceModel::rotation },
        { u"outputmode"_s, &DeviceModel::outputmode },
        { u"nosignal"_s, &DeviceModel::nosignal },
        { u"testpattern"_s, &DeviceModel::testpattern },
        { u"communicationtype"_s, &DeviceModel::communicationtype },
        { u"edidmode"_s, &DeviceModel::edidmode },
        { u"perifrs232"_s, &DeviceModel::perifrs232 },
        { u"perifrs485"_s, &DeviceModel::perifrs485 },
        { u"perifrelay"_s, &DeviceModel::perifrelay },
        { u"perifgpio"_s, &DeviceModel::perifgpio },
        { u"perifgpo"_s, &DeviceModel::perifgpo },
        { u"perifgpi"_s, &DeviceModel::perifgpi },
    };
    return keys;
}

// These point at the same lists as optionKeys but write item 0's Label, the list's default code;
// "defaultrot" sets rotation's default.
const QHash<QString, OptionList DeviceModel::*> &defaultKeys()
{
    static const QHash<QString, OptionList DeviceModel::*> keys = {
        { u"defaultinputaudiotype"_s, &DeviceModel::inputaudiotype },
        { u"defaultinreserve"_s, &DeviceModel::inreserve },
        { u"defaultmvaudio"_s, &DeviceModel::mvaudio },
        { u"defaultresolution"_s, &DeviceModel::outputresolution },
        { u"defaultrot"_s, &DeviceModel::rotation },
        { u"defaultoutputmode"_s, &DeviceModel::outputmode },
        { u"defaultnosignal"_s, &DeviceModel::nosignal },
        { u"defaultcommunicationtype"_s, &DeviceModel::communicationtype },
        { u"defaultedid"_s, &DeviceModel::edidmode },
    };
    return keys;
}

// Each of these lines rebuilds its list as an empty entry 0 followed by the comma-separated
// pieces.
const QHash<QString, QStringList DeviceModel::*> &textListKeys()
{
    static const QHash<QString, QStringList DeviceModel::*> keys = {
        { u"combauds"_s, &DeviceModel::combauds },
        { u"perifrs232combauds"_s, &DeviceModel::perifrs232combauds },
        { u"perifrs485combauds"_s, &DeviceModel::perifrs485combauds },
    };
    return keys;
}

// Entry 0 of each list is its default; a later list line empties it again, so a default must
// follow its list line.
const QHash<QString, QStringList DeviceModel::*> &listDefaultKeys()
{
    static const QHash<QString, QStringList DeviceModel::*> keys = {
        { u"defaultcombaud"_s, &DeviceModel::combauds },
        { u"perifrs232defaultcombaud"_s, &DeviceModel::perifrs232combauds },
        { u"perifrs485defaultcombaud"_s, &DeviceModel::perifrs485combauds },
    };
    return keys;
}

// The catalogue holds factory names in plain text; this is where a keyed
// transform of the signature would go.
QString transformSignature(const QString &value)
{
    return value;
}

} // namespace

const DeviceModel &ModelCatalogue::at(int index) const
{
    // Returned when Models has been emptied, so at() always has an entry to give back.
    static const DeviceModel builtInDefaults;
    if (index >= 0 && index < Models.size())
        return Models.at(index);
    // An out-of-range index, such as -1 or N+1, gives entry 0.
    return Models.isEmpty() ? builtInDefaults : Models.at(0);
}

void LoadModelCatalogue(ModelCatalogue &catalogue, const QString &path, CatalogueLoadReport *report)
{
    // Reset before opening, so a missing file leaves just the defaults entry.
    catalogue.Models = { DeviceModel {} };
    IniFile file;
    const bool found = file.OpenIniForRead(path, EncodingMode::Auto);
    if (report)
        *report = CatalogueLoadReport { found, {} };
    while (!file.AtEnd()) {
        // Pairs that ReadIniPair rejects are skipped without being reported.
        if (!file.ReadIniPair())
            continue;
        // Only keys that ApplyCatalogueLine does not know go to the report, lower-cased.
        if (!ApplyCatalogueLine(catalogue, file.LastKey(), file.LastValue()) && report)
            report->ignoredKeys.append(file.LastKey().toLower());
    }
    file.CloseIni();
}

bool ApplyCatalogueLine(ModelCatalogue &catalogue, const QString &key, const QString &value)
{
    const QString k = key.toLower();
    // Keeps last() valid when a caller has emptied Models.
    if (catalogue.Models.isEmpty())
        catalogue.Models.append(DeviceModel {});
    if (k == u"model") {
        DeviceModel fresh;
        fresh.model = value;
        catalogue.Models.append(fresh);
        return true;
    }
    // Lines before the first "model" change entry 0, the built-in defaults.
    DeviceModel &m = catalogue.Models.last();
    // Each key appears in at most one table, so the order in which the tables are tried does not
    // change the result.
    if (const auto it = numberKeys().constFind(k); it != numberKeys().cend()) {
        m.*(it->field) = ClampInt(it->low, it->high, LeadingInt(value));
    } else if (const auto it = textKeys().constFind(k); it != textKeys().cend()) {
        m.*(*it) = value;
    } else if (const auto it = flagKeys().constFind(k); it != flagKeys().cend()) {
        // Any nonzero leading number sets the flag.
        m.*(*it) = LeadingInt(value) != 0;
    } else if (const auto it = optionKeys().constFind(k); it != optionKeys().cend()) {
        ParseOptionLine(m.*(*it), value);
    } else if (const auto it = defaultKeys().constFind(k); it != defaultKeys().cend()) {
        OptionList &list = m.*(*it);
        // A default line seen before any option line creates item 0, so the later options are
        // appended from index 1.
        if (list.isEmpty())
            list = MakeOptionList();
        list[0].Label = value;
    } else if (const auto it = textListKeys().constFind(k); it != textListKeys().cend()) {
        QStringList &list = m.*(*it);
        // Replacing the list also drops a default set earlier by listDefaultKeys.
        list = QStringList { QString() };
        QString rest = value;
        while (!rest.isEmpty()) {
            // A trailing comma would cut one last empty piece: no list holds empty entries.
            const QString piece = TakeToken(rest, u","_s, true, true);
            if (!piece.isEmpty())
                list.append(piece);
        }
    } else if (const auto it = listDefaultKeys().constFind(k); it != listDefaultKeys().cend()) {
        QStringList &list = m.*(*it);
        if (list.isEmpty())
            list.append(QString());
        list[0] = value;
    } else if (k == u"signature") {
        // transformSignature returns the value as given.
        m.signature = transformSignature(value);
    } else if (k == u"defaultipparameters") {
        // Unlike the other text values, the IP parameters are stored lower-cased.
        m.defaultipparameters = value.toLower();
    } else {
        return false;
    }
    return true;
}

int FindModel(const ModelCatalogue &catalogue, const QString &modelName, const QString &factoryName)
{
    if (!modelName.isEmpty()) {
        // count() is size minus 1, so i <= count() stays inside Models.
        for (int i = 1; i <= catalogue.count(); ++i) {
            if (catalogue.Models.at(i).model.compare(modelName, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    // The name search wins; both searches go in file order, so the first of several matching
    // models is chosen.
    if (!factoryName.isEmpty()) {
        for (int i = 1; i <= catalogue.count(); ++i) {
            // Piece 0 is skipped and the others are compared exactly, so "X,ABC,DEF" matches "ABC"
            // or "DEF" but not "X".
            const QList<QStringView> pieces = QStringView(catalogue.Models.at(i).signature).split(u',');
            for (qsizetype p = 1; p < pieces.size(); ++p) {
                if (pieces.at(p) == factoryName)
                    return i;
            }
        }
    }
    return 0;
}

} // namespace qk
