#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vorpix {

// A text for the user kept by what it says rather than in a language: the catalogue
// entry it comes from (context, Chinese source, count) and what fills its %1, %2 …
// (texts shown as they stand, such as a host name or a number, or further wordings).
// Kept, stored or handed to another process, it is worded in the language in force
// where and when it is shown, so a reason written before a switch of language reads in
// the new one.
//
// The source texts are marked where they are written (QT_TRANSLATE_NOOP with the
// context given here), so the catalogue holds them as any other text.
class Wording {
public:
    Wording() = default;
    // The catalogue entry `source` of `context`; `n` the count of a plural text (%n),
    // -1 for none.
    static Wording of(const char *context, const char *source, int n = -1);
    // A text shown as it stands in every language.
    static Wording plain(const QString &text);

    // This wording with its next %1, %2 … filled.
    Wording arg(const QString &text) const;
    Wording arg(qint64 number) const;
    Wording arg(const Wording &part) const;

    bool isEmpty() const { return m_source.isEmpty(); }
    // The words in the language in force now.
    QString text() const;

    // The kept form (one line); fromStored reads it back. What is not such a form (a
    // text an older version kept, a line damaged on the way) comes back as a plain text;
    // a form past kMaxStoredBytes or nested past kMaxDepth is refused the same way.
    QByteArray stored() const;
    static Wording fromStored(const QByteArray &bytes);

    static constexpr int kMaxStoredBytes = 16 * 1024;
    static constexpr int kMaxDepth = 4;
    static constexpr int kMaxArgs = 9;

    friend bool operator==(const Wording &a, const Wording &b)
    {
        return a.m_plain == b.m_plain && a.m_context == b.m_context && a.m_source == b.m_source && a.m_n == b.m_n
               && a.m_args == b.m_args;
    }

private:
    bool m_plain = true;
    QByteArray m_context;
    QString m_source; // the plain text, or the catalogue's source
    int m_n = -1;
    QList<Wording> m_args;
};

} // namespace vorpix
