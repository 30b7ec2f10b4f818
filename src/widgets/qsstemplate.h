#pragma once

#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

namespace vorpix::ui {

// A style sheet written once with @token@ placeholders ("@surfaceBase@",
// "@radiusCard@px") and filled from the current theme whenever it is applied.
// Placeholders that are not theme tokens stay for the owner to replace.
class QssTemplate {
public:
    explicit QssTemplate(const char *utf8) : m_text(QString::fromUtf8(utf8)) {}
    explicit QssTemplate(QString text) : m_text(std::move(text)) {}

    // Replaces the theme tokens in place and returns the filled text.
    QString fillTokens();
    QString text() const { return m_text; }

    // The token names, in the order they are filled (for tools and tests).
    static QStringList tokenNames();

private:
    QString m_text;
};

// Replaces literal tokens of a dialog's own template, in the order given (put a longer
// token before any token that is its prefix).
QString replaceTokens(QString text, std::initializer_list<std::pair<const char *, QString>> tokens);

// Shared sheet fragments of every page.
QString scrollBarQss();
QString comboArrowQss(const QString &selector, std::optional<bool> dark = std::nullopt);
QString sortIndicatorQss(const QString &selector, std::optional<bool> dark = std::nullopt);
QString spinArrowQss(const QString &selector, std::optional<bool> dark = std::nullopt);
// The brand button gradient on its own (the "@brandButton@" value).
QString brandButtonQss();

// Chevron images for style sheets: PNG files in the data directory, drawn on first
// request and reused as they are afterwards. Without a theme given, the configured
// effective theme decides.
QString chevronDownAsset(std::optional<bool> dark = std::nullopt, bool dim = false);
QString chevronUpAsset(std::optional<bool> dark = std::nullopt, bool dim = false);

} // namespace vorpix::ui
