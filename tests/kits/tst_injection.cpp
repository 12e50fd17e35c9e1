// No value injects structure into a config file, on any path: names picked
// from the catalogue into slots and loot sets, values read from a
// hand-edited file and written back, typed counts. Every written file keeps
// its JSON keys, and every refusal is named.
#include "app/tform2.h"
#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"
#include "config/item_names.h"
#include "config/paths.h"
#include "kits/smol/smol_file.h"
#include "test_window.h"
#include "workdir.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace zok;

namespace {

const QString Injection = QStringLiteral("X\", \"zok_Tier\": \"red");

// Every key of the file's JSON, nested ones as paths, in a stable order.
QStringList keysOf(const QJsonValue &v, const QString &at = QString())
{
    QStringList keys;
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            keys << at + it.key() << keysOf(it.value(), at + it.key() + '/');
    } else if (v.isArray()) {
        const QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i)
            keys << keysOf(a[i], at + QString::number(i) + '/');
    }
    return keys;
}

QStringList textsOf(const QJsonValue &v)
{
    if (v.isString())
        return {v.toString()};
    QStringList texts;
    if (v.isObject())
        for (const QJsonValue &e : v.toObject())
            texts << textsOf(e);
    if (v.isArray())
        for (const QJsonValue &e : v.toArray())
            texts << textsOf(e);
    return texts;
}

QStringList keysOf(const QByteArray &file)
{
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(file, &e);
    if (e.error != QJsonParseError::NoError)
        return {"not JSON: " + e.errorString()};
    return keysOf(d.object());
}

} // namespace

class InjectionTest : public QObject {
    Q_OBJECT
private slots:
    void pickedNames_data();
    void pickedNames();
    void handEditedValueIsNotWrittenBack();
    void typedCounts_data();
    void typedCounts();
};

void InjectionTest::pickedNames_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("slot");  // an edit, or "loot" for a loot set entry
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    const QStringList names{Injection, "Rag\"", "Back\\slash", "Brace{", "Bracket]", "Tab\there"};
    const struct {
        int tab;
        const char *slot;
        QString file;
    } places[] = {
        {0, "zok_Helm", paths::ClothingKitFile},
        {1, "zok_Magazine", paths::WeaponKitFile},
        {2, "zok_Type", paths::GeneralKitFile},
        {3, "zok_TheSmolChosenOne", paths::smolCrateFile("Yellow")},
        {3, "loot", paths::smolCrateFile("Yellow")},
    };
    for (const auto &p : places)
        for (const QString &n : names)
            QTest::addRow("%s %s", p.slot, qPrintable(QString(n).replace('\t', "\\t")))
                << p.tab << QString(p.slot) << p.file << n;
}

// A name the files cannot hold is refused with the message that says so,
// before any record changes; the next Save keeps the file's keys.
void InjectionTest::pickedNames()
{
    QFETCH(int, tab);
    QFETCH(QString, slot);
    QFETCH(QString, file);
    QFETCH(QString, name);
    TestWindow w(TestWindow::ExampleRoot);
    w.start(tab);
    const QStringList keys = keysOf(w.dir.read(file));
    if (tab == 3)
        w.find<QComboBox>("SmolWeaponCrateColor")->setCurrentIndex(0);
    const char *lists[] = {"ClothingKitList", "WeaponKitList", "GeneralKitList", "SmolWeaponKitList"};
    w.find<QListWidget>(lists[tab])->setCurrentRow(0);
    w.form->catalogue().setEntries({name});
    w.chooseEntry(0);
    if (slot == "loot")
        w.clickRow(w.find<QListWidget>("zok_SpawnLootSet1Items"), 0);
    else if (tab == 3)
        QTest::mouseDClick(w.find<QWidget>(slot), Qt::LeftButton);
    else
        w.click(slot);
    QCOMPARE(w.desktop.messages, QStringList{UnstorableItemMessage});
    const char *saves[] = {"Button14", "Button16", "Button13", "Button2"};
    w.click(saves[tab]);
    QVERIFY(w.desktop.errors.isEmpty());
    QCOMPARE(keysOf(w.dir.read(file)), keys);
    QVERIFY(!textsOf(QJsonDocument::fromJson(w.dir.read(file)).object()).contains(name));
}

// A general kit's tier ends at a quote and a comma, so a hand-edited line
// can hand the reader a value holding a key; the file is then protected and
// a plain Save writes nothing.
void InjectionTest::handEditedValueIsNotWrittenBack()
{
    TestWindow w(TestWindow::EmptyRoot);
    const QByteArray file = crlf({"{", "\"m_ZOKConfig_Loot\": [", "        {",
                                  "            \"zok_Tier\": \"green\", \"zok_Extra\": \"x\",",
                                  "            \"zok_Category\": \"food\",",
                                  "            \"zok_Type\": \"Apple\"", "        }", "   ]", "}"});
    w.dir.write(paths::GeneralKitFile, file);
    w.start();
    w.click("Button13");
    QCOMPARE(w.desktop.questions.size(), 1);  // protected: Convert or Cancel
    QCOMPARE(w.dir.read(paths::GeneralKitFile), file);
}

void InjectionTest::typedCounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("a key after the number") << "1, \"zok_Tier\": \"red\"" << "0";
    QTest::newRow("a closing brace") << "2}" << "0";
    QTest::newRow("quoted key") << "\"3\": 4" << "0";
    QTest::newRow("digits") << "12" << "12";
}

// Counts are written bare: anything but a whole number is written as 0, so
// the file's keys stay as they are.
void InjectionTest::typedCounts()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QCOMPARE(spareCountForFile(typed), written);
    SmolCrate crate;
    crate.colour = "Red";
    crate.kits << TSmolWeaponKit{};
    const QStringList clean = keysOf(QJsonDocument::fromJson(
                                          writeSmolCrate(crate, false).join('\n').toUtf8())
                                          .object());
    crate.kits[0].zok_SpareMagCount = typed;
    crate.kits[0].zok_SpareAmmoCount = typed;
    QCOMPARE(keysOf(writeSmolCrate(crate, false).join('\n').toUtf8()), clean);
}

QTEST_MAIN(InjectionTest)
#include "tst_injection.moc"
