#pragma once

#include <QApplication>

class QTranslator;

class QProcessEnvironment;

namespace vorpix {

// The main program's application object: identity, world, data directory, language
// and light/dark theme. Exactly one lives on the start function's stack.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    ~Application() override;

    // Data directory, logging, settings, language, theme and their watchers.
    void initialize();

    static Application *instance();
    static QString dataPath();
    static bool isDevInstance();
    static bool looksLikeDevBuildPath(const QString &path);
    static bool isEffectiveDark();

    void applyTheme();
    // Installs the catalogues of "ui/language" and makes dates, numbers and Qt's own
    // dialogs follow it.
    void applyLanguage();
    // Whether the desktop's own programs (its file dialogs) show their texts in
    // `language` ("zh", "en") in a session with this environment; a session without a
    // language ("C") shows English.
    static bool sessionSpeaks(const QProcessEnvironment &environment, const QString &language);
    void onSystemColorSchemeChanged();

    // Starts a new instance with "--relaunch" and quits this one. Returns false (and
    // keeps this instance running, its settings writable) when the new process
    // could not be started.
    static bool restartSelf();
    // The same with an explicit program (the executable itself in restartSelf()).
    static bool restartWith(const QString &program);
    static void applyWindowRounding(QWidget *window);

Q_SIGNALS:
    void effectiveThemeChanged(bool dark);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTranslator *m_appTranslator = nullptr;
    QTranslator *m_qtTranslator = nullptr;
    bool m_effectiveDark = true;
};

} // namespace vorpix
