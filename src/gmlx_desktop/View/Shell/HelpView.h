// The user-manual window: a web view of "help/index.html" in the application
// folder, made a window of its own under the main window.
#ifndef HELPVIEW_H
#define HELPVIEW_H

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

// The help view's page. Its operations log alerts and console lines, answer
// confirm and prompt with yes and name a desktop browser; none of them
// overrides the engine's handlers, so the engine never calls them and alert,
// confirm and prompt keep the engine's own dialogs.
class ExtendedWebPage : public QWebEnginePage {
public:
    ExtendedWebPage();
    ~ExtendedWebPage() override;

    using QWebEnginePage::javaScriptAlert;
    using QWebEnginePage::javaScriptConfirm;
    using QWebEnginePage::javaScriptConsoleMessage;
    using QWebEnginePage::javaScriptPrompt;

    // One fixed desktop-browser identification, whatever the URL.
    virtual QString userAgentForUrl(const QUrl& url) const;
    virtual void javaScriptAlert(QWebEnginePage* page, const QString& message);
    virtual bool javaScriptConfirm(QWebEnginePage* page, const QString& message);
    // Leaves `result` untouched.
    virtual bool javaScriptPrompt(QWebEnginePage* page, const QString& message, const QString& defaultValue,
                                  QString* result);
    virtual void javaScriptConsoleMessage(const QString& message, int lineNumber, const QString& sourceId);
};

class HelpView : public QWebEngineView {
    Q_OBJECT

public:
    // Object name "helpView", a window of its own with `parent` as owner, an
    // ExtendedWebPage, which goes with the view, as page; hidden. Its owner
    // gives it its title.
    explicit HelpView(QWidget* parent);
    ~HelpView() override;

    // The manual's address: "help/index.html" in the application folder.
    static QUrl manualUrl();

public slots:
    // Loads the manual anew; a missing file is not reported.
    void loadHelpView();
};

#endif
