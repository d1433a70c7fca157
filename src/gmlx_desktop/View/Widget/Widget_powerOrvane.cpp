/*
 * Shows two mode codes as a pair of selector knobs, each with its letters, a bold one for the
 * selected mode, and the mode's name below. takeSamples() turns the two samples into integer
 * codes, and paintEvent() derives everything from them: the bold letter by comparison, the turn
 * from knobAngle(), the name from modeName(). Positions are fixed pixels of the background
 * picture; the finished canvas is scaled to the widget at the end.
 */
#include "View/Widget/Widget_powerOrvane.h"

#include <QPainter>

namespace {

DashboardGadget::Setup powerSetup()
{
    DashboardGadget::Setup setup;
    // The order matters: takeSamples() reads the chassis mode at index 0 and the powertrain mode
    // at index 1.
    setup.defaultChannels = QStringList{Instruments::channelPath(5, "NChassisModeEngaged"),
                                        Instruments::channelPath(5, "NPowertrainModeEngaged")};
    setup.minimum = QSize(243, 203);
    setup.maximum = QSize(970, 812);
    setup.heightFactor = 0.8371134;
    setup.answersHeightForWidth = true;
    setup.start = QSize(243, 203);
    setup.immediateRepaint = false;
    return setup;
}

// The name under a knob for a mode code; other codes keep `previous`.
QString modeName(int code, const QString& previous)
{
    // A free function has no translation context of its own, so the names go through the widget's
    // tr().
    switch (code) {
    case 0:
        return Widget_powerOrvane::tr("NORMAL");
    case 2:
        return Widget_powerOrvane::tr("SPORT");
    case 3:
        return Widget_powerOrvane::tr("TRACK");
    default:
        return previous;
    }
}

} // namespace

Widget_powerOrvane::Widget_powerOrvane(const QString& name, QWidget* parent)
    : DashboardGadget(name, parent, powerSetup()),
      m_background(QStringLiteral(":/images/powert/Powertrain.png")),
      m_knob(QStringLiteral(":/images/powert/handle.png")),
      m_scale(QStringLiteral(":/images/powert/SCALE.png"))
{
    setStyleSheet(QStringLiteral("Gadget{background-color:black;}"));
    createContextMenu();
}

double Widget_powerOrvane::knobAngle(int code)
{
    // Code 2 shares the upright position with unknown codes. For an unknown code no letter is
    // bold, which tells the two apart.
    return code == 0 ? -40.0 : code == 3 ? 40.0 : 0.0;
}

QString Widget_powerOrvane::channelCountTitle() const
{
    return tr("Handling Widget Error");
}

QString Widget_powerOrvane::channelCountText() const
{
    return tr("Wrong channel number: %1 channels must be added to Handling widget");
}

void Widget_powerOrvane::takeSamples(const QVector<double>& samples)
{
    m_chassisMode = Instruments::toInt(samples.at(0));
    m_powertrainMode = Instruments::toInt(samples.at(1));
}

void Widget_powerOrvane::unloadVisualizedData()
{
    // Code 0 puts both knobs at -40 degrees with the name NORMAL. Before the first sample the
    // field initialisers apply instead, showing SPORT and TRACK.
    m_chassisMode = 0;
    m_powertrainMode = 0;
    update();
}

void Widget_powerOrvane::paintEvent(QPaintEvent*)
{
    QPixmap canvas = m_background;
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(0, 0, m_background);
        painter.drawPixmap(59, 92, m_scale);
        painter.drawPixmap(282, 92, m_scale);
        QFont font = Instruments::displayFont(20);
        painter.setPen(Qt::white);
        struct Letter {
            const char* text;
            QPoint corner;
            int mode;
            int code;
        };
        // Each entry pairs a letter with the current mode of its knob and the code that makes it
        // bold. The codes have to match those in modeName() and knobAngle().
        const Letter letters[] = {{QT_TR_NOOP("C"), {53, 100}, m_chassisMode, 0},
                                  {QT_TR_NOOP("S"), {121, 71}, m_chassisMode, 2},
                                  {QT_TR_NOOP("T"), {192, 100}, m_chassisMode, 3},
                                  {QT_TR_NOOP("C"), {277, 100}, m_powertrainMode, 0},
                                  {QT_TR_NOOP("S"), {345, 71}, m_powertrainMode, 2},
                                  {QT_TR_NOOP("T"), {416, 100}, m_powertrainMode, 3}};
        for (const Letter& letter : letters) {
            // The painter keeps its own copy of the font, so each change of weight needs another
            // setFont().
            font.setBold(letter.mode == letter.code);
            painter.setFont(font);
            painter.drawText(QRect(letter.corner, QSize(200, 30)), Qt::AlignLeft | Qt::AlignTop,
                             tr(letter.text));
        }
        // The last letter may have left the font bold, as it does when the powertrain mode is 3.
        font.setBold(false);
        painter.setFont(font);
        painter.drawText(QRect(66, 276, 200, 30), Qt::AlignLeft | Qt::AlignTop, tr("HANDLING"));
        painter.drawText(QRect(269, 276, 200, 30), Qt::AlignLeft | Qt::AlignTop, tr("POWERTRAIN"));

        painter.setPen(QColor(QStringLiteral("#ff6400")));
        // An unknown chassis code reads NORMAL, while an unknown powertrain code repeats the
        // chassis name. With codes 2 and 1 both names read SPORT, though the second knob has no
        // bold letter.
        const QString chassisName = modeName(m_chassisMode, tr("NORMAL"));
        painter.drawText(QRect(80, 313, 200, 30), Qt::AlignLeft | Qt::AlignTop, chassisName);
        painter.drawText(QRect(301, 313, 200, 30), Qt::AlignLeft | Qt::AlignTop,
                         modeName(m_powertrainMode, chassisName));

        painter.setPen(QColor(QStringLiteral("#8d8d8d")));
        // Draws one knob with its pivot at (50, 71) inside the picture. The letter comes after
        // restore(), so it stays upright whatever the knob's turn, and it lies on top of the knob.
        auto drawKnob = [&](QPoint origin, int code, const char* letter, QPoint textCorner) {
            painter.save();
            Instruments::rotateAbout(&painter, origin, QPointF(50, 71), knobAngle(code));
            painter.drawPixmap(0, 0, m_knob);
            painter.restore();
            painter.drawText(QRect(textCorner, QSize(200, 30)), Qt::AlignLeft | Qt::AlignTop,
                             QLatin1String(letter));
        };
        drawKnob(QPoint(80, 125), m_chassisMode, "H", QPoint(120, 184));
        drawKnob(QPoint(302, 125), m_powertrainMode, "P", QPoint(343, 184));
    }
    QPainter painter(this);
    Instruments::drawScaled(&painter, canvas, drawingSize());
}
