/*
 * Shows the user manual in a web view that is a window of its own, with a page object that belongs
 * to the view.
 */
#include "View/Shell/HelpView.h"

#include <QCoreApplication>
#include <QDebug>

// The cast picks the constructor that takes a parent object; a bare nullptr would also fit the one
// that takes a profile.
ExtendedWebPage::ExtendedWebPage() : QWebEnginePage(static_cast<QObject*>(nullptr))
{
}

ExtendedWebPage::~ExtendedWebPage() = default;

QString ExtendedWebPage::userAgentForUrl(const QUrl& url) const
{
    Q_UNUSED(url);
    return QStringLiteral("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                          "Chrome/87.0.4280.144 Safari/537.36");
}

void ExtendedWebPage::javaScriptAlert(QWebEnginePage* page, const QString& message)
{
    Q_UNUSED(page);
    qDebug().noquote() << "ExtendedWebPage::javaScriptAlert - " + message;
}

bool ExtendedWebPage::javaScriptConfirm(QWebEnginePage* page, const QString& message)
{
    Q_UNUSED(page);
    Q_UNUSED(message);
    return true;
}

bool ExtendedWebPage::javaScriptPrompt(QWebEnginePage* page, const QString& message,
                                       const QString& defaultValue, QString* result)
{
    Q_UNUSED(page);
    Q_UNUSED(message);
    Q_UNUSED(defaultValue);
    Q_UNUSED(result);
    return true;
}

void ExtendedWebPage::javaScriptConsoleMessage(const QString& message, int lineNumber,
                                               const QString& sourceId)
{
    Q_UNUSED(lineNumber);
    Q_UNUSED(sourceId);
    qDebug().noquote() << "ExtendedWebPage::javaScriptConsoleMessage - " + message;
}

HelpView::HelpView(QWidget* parent) : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("helpView"));
    // Without the window flag a widget with a parent is drawn inside that parent. Passing the flag
    // together with the parent gives a separate window that is still destroyed with its owner.
    setParent(parent, Qt::Window);
    // The page is made without parent and goes with the view, after the view
    // has let go of it.
    auto* helpPage = new ExtendedWebPage;
    helpPage->setParent(this);
    setPage(helpPage);
}

HelpView::~HelpView() = default;

QUrl HelpView::manualUrl()
{
    // Built from the executable's folder, so the current working directory has no influence on
    // which manual opens.
    return QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/help/index.html"));
}

void HelpView::loadHelpView()
{
    load(manualUrl());
}
