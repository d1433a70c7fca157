// A dialog that edits the saved properties of SavableWidget objects: one row
// per object, one column per property, an editor in each cell whose value is
// a bool, an int, a double or a string.
#ifndef GMLX_PROPERTY_EDITOR_H
#define GMLX_PROPERTY_EDITOR_H

#include <QDialog>
#include <QMap>
#include <QString>
#include <QVariant>

class QGridLayout;
class SavableWidget;

class PropertyEditor : public QDialog {
    Q_OBJECT

public:
    // Columns from the names and value types of `properties`.
    PropertyEditor(const QMap<QString, QVariant>& properties, QWidget* parent, Qt::WindowFlags flags);
    // Columns from the widget's properties; none for a null widget.
    PropertyEditor(SavableWidget* widget, QWidget* parent, Qt::WindowFlags flags);

    // A row named `name` with the widget's current values; a later row of the
    // same name replaces the earlier one in getValues().
    virtual void addElement(const QString& name, const SavableWidget* widget);
    // The edited values of that row; an invalid value for a property without
    // an editor, an empty map for an unknown name.
    virtual QMap<QString, QVariant> getValues(const QString& name) const;

private:
    void build(const QMap<QString, QVariant>& properties, bool header);

    QGridLayout* m_grid = nullptr;
    QMap<QString, QString> m_columns; // property name -> value type name
    QMap<QString, int> m_rows;        // row name -> grid row
};

#endif
