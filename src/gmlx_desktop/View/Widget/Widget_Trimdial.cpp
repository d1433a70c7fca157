/*
 * Shows one ready-made picture for the current drive mode. Three samples are reduced by modeKey()
 * to a key, which selects from pictures loaded once in the constructor. Unknown combinations fall
 * back to key 0, the no-data picture. Painting goes through a transparent canvas of the design
 * size, which is then scaled to the drawing size.
 */
#include "View/Widget/Widget_Trimdial.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr int kWidth = 193;
constexpr int kHeight = 48;

DashboardGadget::Setup trimdialSetup()
{
    DashboardGadget::Setup setup;
    // takeSamples() depends on this order: selector position, traction-control state, suspension
    // mode.
    setup.defaultChannels = QStringList{Instruments::channelPath(2, "TrimdialSts"),
                                        Instruments::channelPath(10, "TC_ASRControlSts"),
                                        Instruments::channelPath(2, "SuspensionModeSts")};
    setup.minimum = QSize(64, 16);
    setup.maximum = QSize(328, 82);
    // The cast matters: 48 / 193 in integers would be 0 instead of about 0.249.
    setup.heightFactor = double(kHeight) / kWidth;
    setup.singlePrecision = false;
    // A default QSize is invalid, so this setup names no start size; paintEvent() checks the
    // drawing size before using it.
    setup.start = QSize();
    setup.waitsForData = true;
    setup.first = AspectSizer::First::DesignSize;
    setup.design = QSize(kWidth, kHeight);
    return setup;
}

} // namespace

Widget_Trimdial::Widget_Trimdial(const QString& name, QWidget* parent)
    : DashboardGadget(name, parent, trimdialSetup())
{
    const QMap<int, QString>& paths = modePicturePaths();
    // Loading here keeps resource access and decoding out of paintEvent().
    for (auto it = paths.cbegin(); it != paths.cend(); ++it)
        m_modePictures.insert(it.key(), QPixmap(it.value()));
    createContextMenu();
}

const QMap<int, QString>& Widget_Trimdial::modePicturePaths()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Soft keys are the normal ones plus 10; there is no key 10.
    static const QMap<int, QString> paths = {
        {0, QStringLiteral(":/trimdial/normal/literal/noData")},
        {1, QStringLiteral(":/trimdial/normal/literal/wet")},
        {2, QStringLiteral(":/trimdial/normal/literal/sport")},
        {3, QStringLiteral(":/trimdial/normal/literal/race")},
        {4, QStringLiteral(":/trimdial/normal/literal/ctOff")},
        {5, QStringLiteral(":/trimdial/normal/literal/escOff")},
        {11, QStringLiteral(":/trimdial/soft/literal/wet")},
        {12, QStringLiteral(":/trimdial/soft/literal/sport")},
        {13, QStringLiteral(":/trimdial/soft/literal/race")},
        {14, QStringLiteral(":/trimdial/soft/literal/ctOff")},
        {15, QStringLiteral(":/trimdial/soft/literal/escOff")},
    };
    return paths;
}

// Suspension mode 0 selects the normal set and any other value the soft one. Position 2 gives 2 or
// 12. Position 4 with traction-control state 1 moves on by one, from the ctOff to the escOff
// picture: 5 or 15.
int Widget_Trimdial::modeKey(double selectorPosition, double tractionControlState, double suspensionMode)
{
    const double base = suspensionMode == 0 ? 0.0 : 10.0;
    int key = Instruments::toInt(base + selectorPosition);
    // Tests the raw position, not the key, so position 5 is never raised to 6.
    if (selectorPosition == 4 && tractionControlState == 1)
        key += 1;
    // The gap from 6 to 10 must be rejected too: position 0 with the soft suspension gives 10,
    // which has no picture and becomes 0.
    if (!((key >= 1 && key <= 5) || (key >= 11 && key <= 15)))
        key = 0;
    return key;
}

QString Widget_Trimdial::channelCountTitle() const
{
    return tr("Trimdial Widget Error");
}

QString Widget_Trimdial::channelCountText() const
{
    return tr("Wrong channel number: %1 channels must be added to Trimdial widget");
}

void Widget_Trimdial::takeSamples(const QVector<double>& samples)
{
    m_selectorPosition = samples.at(0);
    m_tractionControlState = samples.at(1);
    m_suspensionMode = samples.at(2);
}

void Widget_Trimdial::unloadVisualizedData()
{
    // All zeros lead to key 0, so the no-data picture is shown.
    m_selectorPosition = m_tractionControlState = m_suspensionMode = 0.0;
    repaint();
}

void Widget_Trimdial::paintEvent(QPaintEvent*)
{
    // Without a valid size there is nothing to scale to, so the widget draws nothing.
    if (!drawingSize().isValid())
        return;
    QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without the fill they would show through the picture's
    // transparent parts.
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        // value() returns a null pixmap for a key without an entry, and drawing that leaves the
        // canvas transparent.
        painter.drawPixmap(
            0, 0,
            m_modePictures.value(modeKey(m_selectorPosition, m_tractionControlState, m_suspensionMode)));
    }
    QPainter painter(this);
    Instruments::drawScaled(&painter, QPixmap::fromImage(canvas), drawingSize());
}
