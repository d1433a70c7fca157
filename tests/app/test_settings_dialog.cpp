// The "Settings..." dialog over the settings file: what it shows, what Ok and
// Cancel leave in the file, and stored units that are none of its items.
#include "AppConstants.h"
#include "AppTestSupport.h"
#include "Model/AppSettings.h"
#include "View/Shell/SettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace AppConstants;

namespace {

// Builds the real SettingsDialog on an ini file in a temporary home and works its child widgets,
// found by object name, as a user would. The dialog is never shown or executed: press clicks a
// button and the outcome is read at once from result() and from the file. The file is checked
// through AppSettings, through a plain QSettings, or byte by byte where nothing may change. Stored
// values have to be in place before a dialog is built, because it shows them from construction on.
// A translator that puts texts in brackets stands in for another interface language.
QComboBox* box(const SettingsDialog& dialog, const char* name)
{
    return dialog.findChild<QComboBox*>(QLatin1String(name));
}

// findChild returns null for a name it does not find, and callers use the result directly, so the
// names passed here must match the object names set in the dialog.
QLineEdit* field(const SettingsDialog& dialog, const char* name)
{
    return dialog.findChild<QLineEdit*>(QLatin1String(name));
}

// click() runs the connected slots before it returns, so the caller can check the result and the
// file on its next line without an event loop.
void press(SettingsDialog& dialog, QDialogButtonBox::StandardButton which)
{
    dialog.findChild<QDialogButtonBox*>()->button(which)->click();
}

// A missing file and an empty one both give an empty array; the tests compare a snapshot taken
// before an action with one taken after it.
QByteArray fileBytes()
{
    QFile file(SETTINGS_FILE());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Says every text in brackets, as an interface in another language would
// say it in its own words.
class BracketTranslator : public QTranslator {
public:
    // A QTranslator with no file loaded counts as empty, and installTranslator answers false for
    // an empty one. Without this override the check on the installation would fail.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        return QLatin1Char('[') + QString::fromUtf8(sourceText) + QLatin1Char(']');
    }
};

} // namespace

class TestSettingsDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void showsDefaultsOfEmptyFile();
    void choicesRoundTrip();
    void emptyFolderFieldsKeepStoredFolders();
    void unitsThatAreNoItemLeaveTheBoxEmpty_data();
    void unitsThatAreNoItemLeaveTheBoxEmpty();
    void cancelChangesNothing();
    void languageBox();
    void unitsAndBrowseInAnyLanguage_data();
    void unitsAndBrowseInAnyLanguage();

private:
    // Has to live as long as the tests run: the settings path points into this folder, which is
    // deleted with the object.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestSettingsDialog::initTestCase()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Must precede the first use of USER_DIR(). The compare below then stops the run before init
    // can delete a folder outside the temporary home.
    qputenv("HOME", QFile::encodeName(m_home->path()));
    QCOMPARE(USER_DIR(), m_home->path() + QStringLiteral("/.QVN"));
}

void TestSettingsDialog::init()
{
    QVERIFY(QDir(USER_DIR()).removeRecursively());
    // The folder is made again but the settings file is not. The test that writes its ini text
    // with QFile needs this, since QFile does not create missing folders.
    QVERIFY(AppSettings::makeUserFolder());
}

void TestSettingsDialog::showsDefaultsOfEmptyFile()
{
    SettingsDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    // Two items per unit box: index 0 is the default and index 1 the alternative, which later
    // tests select by number.
    QCOMPARE(box(dialog, "distanceBox")->count(), 2);
    QCOMPARE(box(dialog, "distanceBox")->itemText(1), QStringLiteral("miles"));
    QCOMPARE(box(dialog, "temperatureBox")->itemText(1), QString::fromUtf8("\u00b0F"));
    QCOMPARE(box(dialog, "pressureBox")->itemText(1), QStringLiteral("psi"));
    QCOMPARE(dialog.getDistanceUnit(), QStringLiteral("metres"));
    QCOMPARE(dialog.getTemperatureUnit(), QString::fromUtf8("\u00b0C"));
    QCOMPARE(dialog.getPressionUnit(), QStringLiteral("Bar"));
    QCOMPARE(field(dialog, "dataDirEdit")->text(), DATA_DIR_DEFAULT());
    QCOMPARE(field(dialog, "derivedDirEdit")->text(), DERIVED_DIR_DEFAULT());
    QStringList labels;
    // Collects the labels at any depth and only asks whether each expected text is among them, so
    // their order and further labels do not matter. The markup is part of the compared text.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        labels << label->text();
    }
    for (const char* text : {"<b>Units</b>", "Distance", "Temperature", "Pressure", "<b>File location</b>",
                             "Tracks", "Temporary files"}) {
        QVERIFY2(labels.contains(QLatin1String(text)), text);
    }
    // Building the dialog writes nothing.
    QVERIFY(!QFile::exists(SETTINGS_FILE()));
}

void TestSettingsDialog::choicesRoundTrip()
{
    {
        SettingsDialog dialog(nullptr);
        box(dialog, "distanceBox")->setCurrentIndex(1);
        box(dialog, "temperatureBox")->setCurrentIndex(1);
        box(dialog, "pressureBox")->setCurrentIndex(1);
        // The test does not create these folders; the dialog has to store the text as typed,
        // including characters outside ASCII.
        field(dialog, "dataDirEdit")->setText(QString::fromUtf8("/data/Str\u00e4\u00dfe"));
        field(dialog, "derivedDirEdit")->setText(QStringLiteral("/scratch/temp"));
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    const AppSettings settings;
    const AppSettings::Units units = settings.units();
    QCOMPARE(units.distance, QStringLiteral("miles"));
    QCOMPARE(units.temperature, QString::fromUtf8("\u00b0F"));
    QCOMPARE(units.pressure, QStringLiteral("psi"));
    QCOMPARE(settings.folders().dataDir, QString::fromUtf8("/data/Str\u00e4\u00dfe"));
    QCOMPARE(settings.folders().derivedDir, QStringLiteral("/scratch/temp"));
    // The dialog has no workspace folder.
    QSettings raw(SETTINGS_FILE(), QSettings::IniFormat);
    // Asks the raw file, because folders().wksDir would answer the default for an absent key and
    // hide the difference.
    QVERIFY(!raw.contains(QStringLiteral("directories/wksDir")));

    // A new dialog shows what was stored; accepting it again changes nothing.
    const QByteArray before = fileBytes();
    SettingsDialog again(nullptr);
    QCOMPARE(again.getDistanceUnit(), QStringLiteral("miles"));
    QCOMPARE(again.getTemperatureUnit(), QString::fromUtf8("\u00b0F"));
    QCOMPARE(again.getPressionUnit(), QStringLiteral("psi"));
    QCOMPARE(field(again, "dataDirEdit")->text(), QString::fromUtf8("/data/Str\u00e4\u00dfe"));
    // Accepting writes the shown values back. Comparing bytes also catches an added key or another
    // spelling of the same value, which the getters might not show.
    press(again, QDialogButtonBox::Ok);
    QCOMPARE(fileBytes(), before);
}

void TestSettingsDialog::emptyFolderFieldsKeepStoredFolders()
{
    const AppSettings settings;
    QVERIFY(settings.setDataDir(QStringLiteral("/data")));
    QVERIFY(settings.setDerivedDir(QStringLiteral("/temp")));
    SettingsDialog dialog(nullptr);
    // An empty field means "leave the stored folder alone", not "store an empty path".
    field(dialog, "dataDirEdit")->clear();
    field(dialog, "derivedDirEdit")->clear();
    press(dialog, QDialogButtonBox::Ok);
    // This AppSettings was created before the dialog saved, so an object already in use must see
    // what others write later.
    QCOMPARE(settings.folders().dataDir, QStringLiteral("/data"));
    QCOMPARE(settings.folders().derivedDir, QStringLiteral("/temp"));
}

void TestSettingsDialog::unitsThatAreNoItemLeaveTheBoxEmpty_data()
{
    QTest::addColumn<QByteArray>("ini");
    // The temperature key is left out here, so its box shows the default item while the pressure
    // box ends up without a selection.
    QTest::newRow("channel spelling bar") << QByteArray("distance=miles\npressure=bar\n");
    // The doubled backslashes put QSettings hex escapes into the file. The letter after the degree
    // sign is escaped too, because a plain f would be read as another hex digit of the first
    // escape.
    QTest::newRow("other case") << QByteArray("distance=Miles\ntemperature=\\x00b0\\x66\npressure=PSI\n");
    QTest::newRow("empty texts") << QByteArray("distance=\ntemperature=\npressure=\n");
    QTest::newRow("other types") << QByteArray(
        "distance=@Point(1 2)\ntemperature=@Invalid()\npressure=a, b\n");
}

void TestSettingsDialog::unitsThatAreNoItemLeaveTheBoxEmpty()
{
    QFETCH(QByteArray, ini);
    {
        // The block closes the file, and so flushes it, before AppSettings and the dialog read it.
        QFile file(SETTINGS_FILE());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[measureUnits]\n" + ini);
    }
    // Expectations start from what AppSettings reports, not from the raw text: a value of another
    // type has already become a default there, which is an item of the box.
    const AppSettings::Units storedUnits = AppSettings().units();
    SettingsDialog dialog(nullptr);
    const QComboBox* boxes[] = {box(dialog, "distanceBox"), box(dialog, "temperatureBox"),
                                box(dialog, "pressureBox")};
    const QString stored[] = {storedUnits.distance, storedUnits.temperature, storedUnits.pressure};
    QString expected[3];
    for (int i = 0; i < 3; ++i) {
        // findText is exact and case-sensitive by default. For a stored "bar" next to the item
        // "Bar" it gives -1, so the box must have no current item, expected stays empty, and Ok
        // then stores an empty pressure.
        const int item = boxes[i]->findText(stored[i]);
        if (item >= 0)
            expected[i] = stored[i];
        QCOMPARE(boxes[i]->currentIndex(), item);
    }
    QCOMPARE(dialog.getTemperatureUnit(), expected[1]);
    QCOMPARE(dialog.getPressionUnit(), expected[2]);
    press(dialog, QDialogButtonBox::Ok);
    // Accepting stores each box's text: empty for a box without an item.
    const AppSettings::Units units = AppSettings().units();
    QCOMPARE(units.distance, expected[0]);
    QCOMPARE(units.temperature, expected[1]);
    QCOMPARE(units.pressure, expected[2]);
}

void TestSettingsDialog::cancelChangesNothing()
{
    const AppSettings settings;
    // "bar" is no item, so the pressure box starts without a selection. If Cancel saved anything,
    // this value would be lost, and the byte comparison would show it.
    QVERIFY(settings.setUnits({AppSettings::metres(), AppSettings::celsius(), QStringLiteral("bar")}));
    const QByteArray before = fileBytes();
    SettingsDialog dialog(nullptr);
    box(dialog, "distanceBox")->setCurrentIndex(1);
    field(dialog, "dataDirEdit")->setText(QStringLiteral("/elsewhere"));
    press(dialog, QDialogButtonBox::Cancel);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(fileBytes(), before);
}

void TestSettingsDialog::languageBox()
{
    SettingsDialog dialog(nullptr);
    const QComboBox* languages = box(dialog, "languageBox");
    QVERIFY(languages->isHidden());
    // Without items the getter answers an empty text; once setLanguages fills the box, the first
    // entry is the current one.
    QCOMPARE(dialog.getLanguage(), QString());
    dialog.setLanguages({QStringLiteral("English"), QStringLiteral("Italiano")});
    QCOMPARE(dialog.getLanguage(), QStringLiteral("English"));
    dialog.setActualLanguage(QStringLiteral("Italiano"));
    QCOMPARE(dialog.getLanguage(), QStringLiteral("Italiano"));
    // Exact, case-sensitive: anything else leaves the selection.
    for (const char* other : {"english", "Deutsch", ""}) {
        // "Italiano" is selected before the loop, so a fallback to the first entry would show.
        // AppSettings::supportedLanguage treats such names differently and answers "English".
        dialog.setActualLanguage(QString::fromLatin1(other));
        QCOMPARE(dialog.getLanguage(), QStringLiteral("Italiano"));
    }
}

void TestSettingsDialog::unitsAndBrowseInAnyLanguage_data()
{
    QTest::addColumn<QString>("distance"); // stored
    QTest::addColumn<int>("pick");         // the distance item the user then picks
    QTest::addColumn<QString>("picked");
    QTest::newRow("metres, miles picked") << QStringLiteral("metres") << 1 << QStringLiteral("miles");
    QTest::newRow("miles, metres picked") << QStringLiteral("miles") << 0 << QStringLiteral("metres");
    // Picks the item that is already current, so the index does not change; the getter and the
    // saved file must still say "miles".
    QTest::newRow("miles kept") << QStringLiteral("miles") << 1 << QStringLiteral("miles");
}

// In another language the unit items and the Browse buttons keep the texts
// the settings file and its readers use; a stored distance shows as its item
// and the getters answer the current items' texts.
void TestSettingsDialog::unitsAndBrowseInAnyLanguage()
{
    QFETCH(QString, distance);
    QFETCH(int, pick);
    QFETCH(QString, picked);
    // Stored before the dialog is built, so that each of its boxes has a non-default or known
    // value to show.
    QVERIFY(AppSettings().setUnits({distance, AppSettings::fahrenheit(), AppSettings::psi()}));
    // Needed only while the dialog is being built, when its texts are set; it is removed straight
    // afterwards so that later code runs untranslated.
    BracketTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    SettingsDialog dialog(nullptr);
    QCoreApplication::removeTranslator(&translator);
    // Proves the translator was active during construction. Without this check the untranslated
    // texts below would pass even if nothing had been translated.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("[Settings]"));

    QComboBox* distances = box(dialog, "distanceBox");
    // The item texts double as stored values: a translated "[miles]" would not match a stored
    // "miles" and would be written to the file by Ok.
    QCOMPARE(QStringList({distances->itemText(0), distances->itemText(1)}),
             QStringList({QStringLiteral("metres"), QStringLiteral("miles")}));
    QCOMPARE(distances->currentText(), distance);
    QCOMPARE(dialog.getDistanceUnit(), distance);
    QStringList browse;
    // Searches for "Browse" anywhere in the text, so a translated "[Browse...]" would be collected
    // too and fail the comparison. The Ok and Cancel buttons are filtered out here.
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text().contains(QLatin1String("Browse")))
            browse << button->text();
    QCOMPARE(browse, QStringList({QStringLiteral("Browse..."), QStringLiteral("Browse...")}));

    distances->setCurrentIndex(pick);
    QCOMPARE(dialog.getDistanceUnit(), picked);
    // Picking a distance must leave the other two units as they were stored.
    QCOMPARE(dialog.getTemperatureUnit(), AppSettings::fahrenheit());
    QCOMPARE(dialog.getPressionUnit(), AppSettings::psi());
    press(dialog, QDialogButtonBox::Ok);
    QCOMPARE(AppSettings().units().distance, picked);
}

// Widgets can be built only under a QApplication, so a main without a GUI would not do for this
// test.
ORVANE_QTEST_MAIN(TestSettingsDialog)
#include "test_settings_dialog.moc"
