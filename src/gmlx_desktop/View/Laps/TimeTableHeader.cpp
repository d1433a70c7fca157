/*
 * Both bars come from one function, buildBar, which takes its sizes and margins from a BarLook;
 * each constructor then forwards the button clicks as signals of its own class. The button group
 * keeps exactly one mode checked. The setters act through setChecked, which does not emit clicked,
 * so a mode set from outside cannot come back as a request of the user.
 */
#include "View/Laps/TimeTableHeader.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace {

const char kModeButtonStyle[] =
    "QPushButton:checked{background: qlineargradient(x1:0, y1:0, x2:0, y2:1,stop:0 #5b5b5b, stop:1 "
    "#1d1d1d);color:#d45c1a;}QPushButton{font-size:12px;padding:3px;width:78px;height:20px;margin:0px;"
    "font-weight:bold;background:transparent;color:#f0f0f0;border:0px;border-radius:1px;}";

// What the two bars differ in.
struct BarLook {
    int innerHeight;
    const char* innerStyle;
    QMargins innerMargins;
    int titleHeight;
    QSize modeBoxSize; // width 0: free
    QMargins modeBoxMargins;
};

// Two buttons of 50 pixels and the side margins of 2 take 104 of the box's 106 pixels, so a wider
// kModeButtonSize needs a wider box here.
const BarLook kTimeTableLook = {
    30,
    "QWidget{background:#121212;border :1px solid #373737;border-bottom:0px;margin:0px;padding:0px;}",
    QMargins(0, 0, 2, 0),
    17,
    QSize(106, 24),
    QMargins(2, 1, 2, 1)};
const BarLook kDockLook = {
    30,
    "QWidget{background:#121212;border :1px solid #373737;border-bottom :0px;margin:0px;padding:0px;}",
    QMargins(0, 0, 0, 0),
    27,
    QSize(0, 24),
    QMargins(1, 1, 1, 1)};

// Set as a fixed size in modeButton, so it prevails over the width and height named in
// kModeButtonStyle.
const QSize kModeButtonSize(50, 18);

QPushButton* modeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // Needed by the exclusive group and by the :checked rule of the style, which is what marks the
    // active mode.
    button->setCheckable(true);
    button->setFlat(true);
    button->setAutoFillBackground(true);
    button->setFixedSize(kModeButtonSize);
    button->setStyleSheet(QLatin1String(kModeButtonStyle));
    return button;
}

// What the constructors connect or lay out after building. The pointers own nothing: the inner bar
// belongs to the owner widget, the other widgets to the inner bar, and Qt deletes them with their
// parents.
struct BarParts {
    QWidget* inner;
    QWidget* modeBox;
    QPushButton* times;
    QPushButton* deltas;
    QPushButton* close;
};

// The inner bar: title, spacer, mode buttons (one exclusive group, "Times"
// checked) and close button.
BarParts buildBar(QWidget* owner, const BarLook& look)
{
    BarParts parts{};
    parts.inner = new QWidget(owner);
    parts.inner->setFixedHeight(look.innerHeight);
    parts.inner->setStyleSheet(QLatin1String(look.innerStyle));
    auto* layout = new QHBoxLayout(parts.inner);
    layout->setContentsMargins(look.innerMargins);

    // A free function has no tr(), so the context is spelled out; both bars share the translations
    // of "TimeTableHeader".
    auto* title = new QLabel(QCoreApplication::translate("TimeTableHeader", "Time Table"), parts.inner);
    title->setFixedHeight(look.titleHeight);
    title->setAlignment(Qt::AlignVCenter);
    title->setStyleSheet(QStringLiteral(
        "QLabel{font-size: 15px;border:0px;color:#656565;margin:0px;margin-left:10px;padding:0px;}"));
    layout->addWidget(title);
    // Takes up all spare width, which keeps the title at the left and the mode box and close
    // button at the right.
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding));

    parts.modeBox = new QWidget(parts.inner);
    // The dock look has width 0 and takes the else branch: only the height of 24 is fixed, and the
    // layout settles the width.
    if (look.modeBoxSize.width() > 0) {
        parts.modeBox->setFixedSize(look.modeBoxSize);
    } else {
        parts.modeBox->setFixedHeight(look.modeBoxSize.height());
    }
    parts.modeBox->setStyleSheet(
        QStringLiteral("QWidget{margin:0px; padding:0px;background:transparent;border:1px solid #2c2c2d;}"));
    auto* modeLayout = new QHBoxLayout(parts.modeBox);
    modeLayout->setContentsMargins(look.modeBoxMargins);
    parts.times = modeButton(QCoreApplication::translate("TimeTableHeader", "Times"), parts.modeBox);
    parts.deltas = modeButton(QCoreApplication::translate("TimeTableHeader", "Deltas"), parts.modeBox);
    modeLayout->addWidget(parts.times);
    modeLayout->addWidget(parts.deltas);
    // The group is no widget and appears in no layout; the inner bar as its parent keeps it alive
    // as long as the buttons.
    auto* group = new QButtonGroup(parts.inner);
    group->setExclusive(true);
    group->addButton(parts.times);
    group->addButton(parts.deltas);
    parts.times->setChecked(true);
    layout->addWidget(parts.modeBox);

    parts.close = new QPushButton(QStringLiteral(" "), parts.inner);
    parts.close->setIcon(QIcon(QStringLiteral(":images/close_button.png")));
    parts.close->setFixedSize(24, 24);
    parts.close->setStyleSheet(QStringLiteral("QPushButton{border:0px;}"));
    layout->addWidget(parts.close);
    return parts;
}

} // namespace

TimeTableHeader::TimeTableHeader(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TimeTableHeader"));
    setWindowIcon(QIcon(QStringLiteral(":images/empty.png")));
    setFixedHeight(30);
    auto* layout = new QHBoxLayout(this);
    // The bar and the inner bar are both 30 pixels high, so any margin here would leave the inner
    // bar too little room.
    layout->setContentsMargins(0, 0, 0, 0);
    const BarParts parts = buildBar(this, kTimeTableLook);
    layout->addWidget(parts.inner);
    m_timesButton = parts.times;
    m_deltasButton = parts.deltas;
    m_modeBox = parts.modeBox;
    // The modes are offered once the table says a reference lap is loaded.
    m_modeBox->hide();
    // A click on the button that is already checked leaves it checked but still emits clicked, so
    // receivers must accept a request for the mode they already show.
    connect(m_timesButton, &QPushButton::clicked, this, &TimeTableHeader::timesModeClicked);
    connect(m_deltasButton, &QPushButton::clicked, this, &TimeTableHeader::deltaModeClicked);
    connect(parts.close, &QPushButton::clicked, this, &TimeTableHeader::closeClicked);
}

QSize TimeTableHeader::sizeHint() const
{
    return QSize(200, 30);
}

QSize TimeTableHeader::minimumSizeHint() const
{
    return QSize(200, 30);
}

void TimeTableHeader::setButtonsEnabled(bool enable)
{
    m_modeBox->setVisible(enable);
    // Checking "Times" unchecks "Deltas" through the group, so the box comes back on "Times"
    // unless showTimesMode changes it meanwhile.
    if (!enable) {
        m_timesButton->setChecked(true);
    }
}

// Checks the wanted button instead of unchecking the other: an exclusive group ignores an attempt
// to uncheck its checked button.
void TimeTableHeader::showTimesMode(bool times)
{
    (times ? m_timesButton : m_deltasButton)->setChecked(true);
}

// Affects only whether the user can click; the checked mode stays, and showTimesMode can still
// check a disabled button.
void TimeTableHeader::setTimeModeEnabled(bool enable)
{
    m_timesButton->setEnabled(enable);
}

void TimeTableHeader::setDeltaModeEnabled(bool enable)
{
    m_deltasButton->setEnabled(enable);
}

DockWidgetHeader::DockWidgetHeader(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DockWidgetHeader"));
    setFixedHeight(35);
    const BarParts parts = buildBar(this, kDockLook);
    // Hidden explicitly, so showing the header does not bring the bar up with it.
    parts.inner->hide();
    connect(parts.times, &QPushButton::clicked, this, &DockWidgetHeader::timesModeClicked);
    connect(parts.deltas, &QPushButton::clicked, this, &DockWidgetHeader::deltaModeClicked);
}

QSize DockWidgetHeader::sizeHint() const
{
    return QSize(200, 40);
}

QSize DockWidgetHeader::minimumSizeHint() const
{
    return QSize(200, 40);
}
