/*
 * Formats numbers and times for display, picks curve colours and filters saved property maps down
 * to the values that convert. deltaText builds on durationText and adds its own sign and padding.
 * The two accepted functions copy only the names they know into a new map, passing each value
 * through one of the private converters, which write their result only on success. The functions
 * share no changing state, so they can be called in any order.
 */
#include "View/PlotWidget/PlotText.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace PlotText {

QString createLabel(double value, int precision, char format)
{
    QString s = QString::number(value, format, precision);
    // Without a point the zeros at the end are part of the number: "100" must not become "1".
    if (!s.contains(QLatin1Char('.')))
        return s;
    int end = s.size();
    // Stops right after removing the point, so zeros before it survive: "2.50" becomes "2.5" and
    // "10.00" becomes "10".
    while (end > 0 && (s.at(end - 1) == QLatin1Char('0') || s.at(end - 1) == QLatin1Char('.'))) {
        const bool point = s.at(end - 1) == QLatin1Char('.');
        --end;
        if (point)
            break;
    }
    return s.left(end);
}

QString durationText(double ms)
{
    if (!std::isfinite(ms))
        return QString();
    const double whole = std::trunc(ms);
    // The sign is read after truncation, so -0.4 ms gives "0:00.000" without a minus.
    const bool negative = whole < 0.0;
    const double magnitude = std::fabs(whole);
    if (magnitude > double(std::numeric_limits<qint64>::max()))
        return QString();
    const qint64 total = static_cast<qint64>(magnitude);
    // 3723004 ms splits into 1 hour, 2 minutes, 3 seconds and 4 milliseconds, giving
    // "1:02:03.004".
    const qint64 millis = total % 1000;
    const qint64 seconds = (total / 1000) % 60;
    const qint64 minutes = (total / 60000) % 60;
    const qint64 hours = total / 3600000;
    QString text = negative ? QStringLiteral("-") : QString();
    if (hours > 0)
        text += QStringLiteral("%1:%2").arg(hours).arg(minutes, 2, 10, QLatin1Char('0'));
    else
        text += QString::number(minutes);
    text +=
        QStringLiteral(":%1.%2").arg(seconds, 2, 10, QLatin1Char('0')).arg(millis, 3, 10, QLatin1Char('0'));
    return text;
}

QString deltaText(double ms)
{
    if (!std::isfinite(ms) || std::fabs(ms) >= 1e15)
        return QString();
    // The magnitude is passed, so durationText adds no minus of its own and 65000 gives
    // "1:05.000". Its single colon at index 1 marks one minute digit, and the result is
    // "+01:05.000".
    QString text = durationText(std::fabs(ms));
    // Minutes in two digits under one hour.
    if (text.count(QLatin1Char(':')) == 1 && text.indexOf(QLatin1Char(':')) == 1)
        text.prepend(QLatin1Char('0'));
    return (ms >= 0.0 ? QStringLiteral("+") : QStringLiteral("-")) + text;
}

QColor curveColor(int index)
{
    static const char* const kColors[] = {"#cd4707", "#a655d9", "#c18714", "#b31515", "#a91688"};
    // A negative index is caught before the modulo, whose remainder would be negative too. Index 7
    // gives entry 2.
    return QColor(QLatin1String(kColors[index < 0 ? 0 : index % 5]));
}

namespace {

bool toBool(const QVariant& value, bool* out)
{
    if (value.type() == QVariant::Bool) {
        *out = value.toBool();
        return true;
    }
    // Anything but a real bool is compared as text, ignoring case and surrounding blanks, so the
    // number 1 and " True " both count as true.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) {
        *out = true;
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0")) {
        *out = false;
        return true;
    }
    return false;
}

bool toFinite(const QVariant& value, double* out)
{
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *out = d;
    return true;
}

bool toChoice(const QVariant& value, int* out)
{
    bool ok = false;
    const int i = value.toString().trimmed().toInt(&ok);
    // A text such as "1.0" is no integer for toInt and fails here, as does 2.
    if (!ok || (i != 0 && i != 1))
        return false;
    *out = i;
    return true;
}

} // namespace

QMap<QString, QVariant> acceptedCurveProperties(const QMap<QString, QVariant>& properties,
                                                QStringList* refused)
{
    QMap<QString, QVariant> accepted;
    auto refuse = [refused](const QString& name, const QVariant& value) {
        if (refused != nullptr)
            refused->append(QStringLiteral("%1: %2").arg(name, value.toString()));
    };
    for (const char* name : {"yAutoscale", "yAutofit", "raw"}) {
        const QString key = QLatin1String(name);
        // A missing property is neither accepted nor refused, so the caller can tell it from a bad
        // one.
        if (!properties.contains(key))
            continue;
        bool b = false;
        if (toBool(properties.value(key), &b))
            accepted.insert(key, b);
        else
            refuse(key, properties.value(key));
    }
    double min = 0.0, max = 0.0;
    const bool hasMin = properties.contains(QStringLiteral("yScaleMin"));
    const bool hasMax = properties.contains(QStringLiteral("yScaleMax"));
    // Each limit is judged alone: a bad minimum is refused while a good maximum is still accepted.
    const bool minOk = hasMin && toFinite(properties.value(QStringLiteral("yScaleMin")), &min);
    const bool maxOk = hasMax && toFinite(properties.value(QStringLiteral("yScaleMax")), &max);
    if (hasMin && !minOk)
        refuse(QStringLiteral("yScaleMin"), properties.value(QStringLiteral("yScaleMin")));
    if (hasMax && !maxOk)
        refuse(QStringLiteral("yScaleMax"), properties.value(QStringLiteral("yScaleMax")));
    // Either order: a range typed upside down is saved and drawn so.
    if (minOk)
        accepted.insert(QStringLiteral("yScaleMin"), min);
    if (maxOk)
        accepted.insert(QStringLiteral("yScaleMax"), max);
    return accepted;
}

QMap<QString, QVariant> acceptedPlotProperties(const QMap<QString, QVariant>& properties,
                                               QStringList* refused)
{
    QMap<QString, QVariant> accepted;
    for (const char* name : {"timebase", "displayMode"}) {
        const QString key = QLatin1String(name);
        if (!properties.contains(key))
            continue;
        int choice = 0;
        // The result is stored as an int even when the saved value was text. A null `refused` only
        // drops the message.
        if (toChoice(properties.value(key), &choice))
            accepted.insert(key, choice);
        else if (refused != nullptr)
            refused->append(QStringLiteral("%1: %2").arg(key, properties.value(key).toString()));
    }
    return accepted;
}

} // namespace PlotText
