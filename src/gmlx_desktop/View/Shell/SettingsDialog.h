// The "Settings..." dialog: measurement units and the tracks and temporary
// folders, read from the settings file and written back when accepted.
#ifndef GMLX_SETTINGS_DIALOG_H
#define GMLX_SETTINGS_DIALOG_H

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;

class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget* parent);
    ~SettingsDialog() override;

    void setLanguages(const QStringList& languages);
    // Selects the item of that exact text; none leaves the selection.
    void setActualLanguage(const QString& language);

    // The current texts of the boxes; empty without a current item.
    QString getLanguage() const;
    QString getDistanceUnit() const;
    QString getTemperatureUnit() const;
    QString getPressionUnit() const;

protected slots:
    void applySettings();
    void saveSettings();
    void chooseDataDir();
    void chooseDerivedDir();

private:
    void chooseDir(QLineEdit* field, const QString& title);

    QLineEdit* m_dataDirEdit;
    QLineEdit* m_derivedDirEdit;
    QComboBox* m_languageBox;
    QComboBox* m_distanceBox;
    QComboBox* m_temperatureBox;
    QComboBox* m_pressureBox;
};

#endif
