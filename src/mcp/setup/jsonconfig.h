#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

// Editing one member of a JSON configuration file in its own text. Other programs own
// these files: a member is inserted, replaced or removed in place, in the file's own
// indentation and line ends, and every other byte (key order, escapes, number forms,
// comments) stays. Free functions on byte buffers, so they can be fed anything.
namespace vorpix::mcpsetup::jsonconfig {

enum class Dialect {
    Strict,       // RFC 8259 JSON
    WithComments, // also // and /* */ comments and trailing commas (Zed, OpenCode)
};

// One member of an object: the key as decoded, and where its key and value lie.
struct Member {
    QString key;
    qsizetype keyBegin = -1; // the key's opening quote
    qsizetype valueBegin = -1;
    qsizetype valueEnd = -1; // one past the value's last byte
};

struct Object {
    qsizetype open = -1;  // the '{'
    qsizetype close = -1; // the '}'
    QList<Member> members;
};

struct Document {
    bool parsed = false;
    QString error;     // why the text does not parse (with the byte offset)
    QJsonValue root;   // the parsed value (an object or an array)
    QByteArray plain;  // the text with comments, trailing commas and a byte order mark blanked
    Object rootObject; // when the root is an object
};

// Parses the text (a leading UTF-8 byte order mark is allowed). Never fails: an
// unparsable text gives parsed == false and the error.
Document parse(const QByteArray &text, Dialect dialect);

// The members of the object that begins at `open` in a document that parsed.
Object objectAt(const Document &doc, qsizetype open);

// The last member of that key (JSON readers keep the last of duplicates); -1 if none.
int lastIndexOf(const Object &object, const QString &key);

// The document's text with `key` set to `value` in `object`: the value of the last
// member of that key replaced, or a new member appended after the last one.
QByteArray setMember(const QByteArray &text, const Document &doc, const Object &object, const QString &key,
                     const QJsonValue &value);
// The document's text without member `index` of `object` and the comma that
// separated it; an object left without members becomes "{}".
QByteArray removeMember(const QByteArray &text, const Document &doc, const Object &object, int index);

// The value written as this file writes its values: nested members one per line,
// indented by the file's unit below `indent`, keys in ascending order.
QByteArray serialize(const QJsonValue &value, const QByteArray &indent, const QByteArray &unit,
                     const QByteArray &eol, bool compact);

} // namespace vorpix::mcpsetup::jsonconfig
