/*
 * Builds a form of unit boxes and folder fields from the stored settings and writes it back when
 * the user confirms. The constructor reads AppSettings once to fill the widgets; from then on the
 * widgets alone hold the edited values, and browsing changes just a field's text. Ok runs
 * saveSettings, which stores through applySettings and then closes the dialog, while Cancel goes
 * straight to reject and stores nothing. The language box takes its items from the caller and is
 * not part of what gets stored.
 */
#include "View/Shell/SettingsDialog.h"

#include "Model/AppSettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kButtonStyle[] = "QPushButton{background:#34383c;border:0px;color:#ffffff;font-size:12px;}";
// The drop-down list takes the box's dark ground along with its light text,
// and marks the item at hand (current, under the pointer, chosen with the
// arrow keys) dark red on light grey, red in the distance list. A list, not
// a menu, shows the selection colours.
const char kBoxStyle[] = "QComboBox{background:#34383c;border:0px;color:#ffffff;font-size:12px;"
                         "combobox-popup:0;}"
                         "QComboBox QAbstractItemView{background:#34383c;color:#ffffff;"
                         "selection-background-color:lightgray;selection-color:darkred;}";

// Makes a two-item box with the stored unit selected. The object name lets other code find the box
// with findChild.
QComboBox* unitBox(QWidget* parent, const char* name, const QString& first, const QString& second,
                   const QString& stored)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setStyleSheet(QLatin1String(kBoxStyle));
    box->setFixedHeight(30);
    box->setFixedWidth(150);
    // Filling an empty box makes its first item current. The explicit index set next undoes that
    // for an unknown stored text: findText gives -1, and the box shows blank instead of passing
    // the first unit off as the stored one.
    box->addItems({first, second});
    // A stored text that is no item leaves the box without a current item.
    box->setCurrentIndex(box->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive));
    return box;
}

// The field is editable, so a path can be typed as well as browsed; nothing in this dialog checks
// that the folder exists.
QLineEdit* folderField(QWidget* parent, const char* name, const QString& text)
{
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(name));
    field->setMinimumWidth(500);
    field->setFixedHeight(30);
    field->setStyleSheet(
        QStringLiteral("QLineEdit{background:#34383c;color:#ffffff;border:0px;font-size:12px;}"));
    return field;
}

QPushButton* browseButton(QWidget* parent)
{
    auto* button = new QPushButton(QIcon(), QStringLiteral("Browse..."), parent);
    button->setStyleSheet(QLatin1String(kButtonStyle));
    button->setFixedSize(95, 30);
    return button;
}

// Index -1 means that no item is current; the getters then return an empty string, which
// applySettings passes on for that unit.
QString currentText(const QComboBox* box)
{
    return box->currentIndex() < 0 ? QString() : box->currentText();
}

} // namespace

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent)
{
    setStyleSheet(
        QStringLiteral("QDialog{background-color:#24292d;}QPushButton{background:#34383c;border:0px;"
                       "color:#ffffff;font-size:12px;}QLabel{ color:#ffffff;}"));
    setWindowTitle(tr("Settings"));

    const AppSettings settings;
    const AppSettings::Folders folders = settings.folders();
    const AppSettings::Units units = settings.units();

    // The items are the texts that the file keeps and its readers compare:
    // not translated.
    m_distanceBox = unitBox(this, "distanceBox", AppSettings::metres(), AppSettings::miles(), units.distance);
    // A new style sheet replaces the one set in unitBox, so kBoxStyle has to be repeated here. The
    // added rule has the same selector and comes later, so its red wins over the dark red.
    m_distanceBox->setStyleSheet(
        QLatin1String(kBoxStyle) +
        QStringLiteral("QComboBox QAbstractItemView {border: 2px solid darkgray;selection-color:red;}"));
    m_temperatureBox =
        unitBox(this, "temperatureBox", AppSettings::celsius(), AppSettings::fahrenheit(), units.temperature);
    m_pressureBox = unitBox(this, "pressureBox", AppSettings::bar(), AppSettings::psi(), units.pressure);

    m_dataDirEdit = folderField(this, "dataDirEdit", folders.dataDir);
    m_derivedDirEdit = folderField(this, "derivedDirEdit", folders.derivedDir);

    QPushButton* dataDirButton = browseButton(this);
    QPushButton* derivedDirButton = browseButton(this);
    derivedDirButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(dataDirButton, &QPushButton::clicked, this, &SettingsDialog::chooseDataDir);
    connect(derivedDirButton, &QPushButton::clicked, this, &SettingsDialog::chooseDerivedDir);

    // This box gets no place in the grid and stays hidden. It still keeps the list and the
    // selection behind setLanguages, setActualLanguage and getLanguage.
    m_languageBox = new QComboBox(this);
    m_languageBox->setObjectName(QStringLiteral("languageBox"));
    m_languageBox->setStyleSheet(QLatin1String(kBoxStyle));
    m_languageBox->setFixedHeight(30);
    m_languageBox->hide();

    auto* buttons = new QDialogButtonBox(Qt::Horizontal, this);
    // The button box arranges its buttons by role in the platform's order, so the order of these
    // two calls does not fix their places.
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    cancel->setText(tr("Cancel"));
    ok->setText(tr("Ok"));
    for (QPushButton* button : {cancel, ok}) {
        button->setStyleSheet(QLatin1String(kButtonStyle));
        button->setFixedSize(95, 30);
    }
    // Ok is routed through saveSettings instead of accept, because accept alone would close the
    // dialog without storing anything.
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::saveSettings);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);

    // The grid has no parent yet; addLayout below hands it to the dialog's main layout, which then
    // owns it.
    auto* grid = new QGridLayout;
    // Headings keep the default font size and get their bold from the markup in the text; the
    // other labels are set to 10 points.
    auto label = [this](const QString& text, bool heading) {
        auto* l = new QLabel(text, this);
        if (!heading) {
            QFont font = l->font();
            font.setPointSize(10);
            l->setFont(font);
        }
        return l;
    };
    grid->addWidget(label(tr("<b>Units</b>"), true), 0, 0);
    grid->addWidget(label(tr("Distance"), false), 1, 0);
    grid->addWidget(m_distanceBox, 1, 1);
    grid->addWidget(label(tr("Temperature"), false), 2, 0);
    grid->addWidget(m_temperatureBox, 2, 1);
    grid->addWidget(label(tr("Pressure"), false), 3, 0);
    grid->addWidget(m_pressureBox, 3, 1);
    grid->addWidget(label(tr("<b>File location</b>"), true), 4, 0);
    grid->addWidget(label(tr("Tracks"), false), 5, 0);
    grid->addWidget(m_dataDirEdit, 5, 1);
    grid->addWidget(dataDirButton, 5, 2);
    grid->addWidget(label(tr("Temporary files"), false), 6, 0);
    grid->addWidget(m_derivedDirEdit, 6, 1);
    grid->addWidget(derivedDirButton, 6, 2);

    // Passing the dialog as parent installs this as its top-level layout.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

SettingsDialog::~SettingsDialog() = default;

// Items are appended, so a second call adds to the first list. Call this before setActualLanguage,
// which can select only an item already present; until then the first language added is current.
void SettingsDialog::setLanguages(const QStringList& languages)
{
    m_languageBox->addItems(languages);
}

void SettingsDialog::setActualLanguage(const QString& language)
{
    const int index = m_languageBox->findText(language, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        m_languageBox->setCurrentIndex(index);
    }
}

QString SettingsDialog::getLanguage() const
{
    return currentText(m_languageBox);
}

QString SettingsDialog::getDistanceUnit() const
{
    return currentText(m_distanceBox);
}

QString SettingsDialog::getTemperatureUnit() const
{
    return currentText(m_temperatureBox);
}

QString SettingsDialog::getPressionUnit() const
{
    return currentText(m_pressureBox);
}

// Stores the values without closing the dialog. An emptied folder field is skipped, so the folder
// stored earlier stays in force and cannot be cleared from here. The units are written every time.
void SettingsDialog::applySettings()
{
    const AppSettings settings;
    if (!m_dataDirEdit->text().isEmpty()) {
        settings.setDataDir(m_dataDirEdit->text());
    }
    if (!m_derivedDirEdit->text().isEmpty()) {
        settings.setDerivedDir(m_derivedDirEdit->text());
    }
    // The braces fill the units by position: distance, temperature, pressure. Keep the getters in
    // this order, since all three are strings and a swap would still compile.
    settings.setUnits({getDistanceUnit(), getTemperatureUnit(), getPressionUnit()});
}

void SettingsDialog::saveSettings()
{
    // Store first: accept announces the result, and whoever reacts to it should already find the
    // new settings.
    applySettings();
    accept();
}

void SettingsDialog::chooseDataDir()
{
    chooseDir(m_dataDirEdit, tr("Choose Tracks Directory"));
}

void SettingsDialog::chooseDerivedDir()
{
    chooseDir(m_derivedDirEdit, tr("Choose Temporary Directory"));
}

// Opens the folder chooser at the field's present text. Cancelling it returns an empty string,
// which must not wipe the field. A chosen folder is stored only once the dialog is confirmed.
void SettingsDialog::chooseDir(QLineEdit* field, const QString& title)
{
    const QString dir =
        QFileDialog::getExistingDirectory(this, title, field->text(), QFileDialog::ShowDirsOnly);
    if (!dir.isEmpty()) {
        field->setText(dir);
    }
}
